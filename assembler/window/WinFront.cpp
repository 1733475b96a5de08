// The FLTK windows of kvasmwin. Positions and sizes are absolute pixels in
// the main window's client area; the controls of the options panel are
// placed at the panel's origin plus their own offset.
#include "WinFront.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/filename.H>
#include <FL/x.H>

#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AsmUi.h"
#include "Assembly.h"
#include "IniFile.h"
#include "ToolBox.h"
#include "Types.h"
#include "WinHelpText.h"
#include "WinModel.h"

namespace kvasm {

namespace {

const Fl_Color kGrey = fl_rgb_color(0x80, 0x80, 0x80);
const Fl_Color kGreen = fl_rgb_color(0x00, 0x80, 0x00);
const Fl_Color kLime = fl_rgb_color(0x00, 0xFF, 0x00);
const Fl_Color kRed = fl_rgb_color(0xFF, 0x00, 0x00);

std::string s_versionWord()
{
    size_t pos = 0;
    return NextField(VersionBanner(), pos, " ");
}

std::string s_mainCaption() { return "KVASM v" + s_versionWord() + " - Corvane Technology, Inc."; }

// Shows a window modally and returns when it is hidden.
void s_showModal(Fl_Window *w)
{
    w->set_modal();
    w->show();
    while (w->shown())
        Fl::wait();
}

// Centres a window on the screen.
void s_centre(Fl_Window *w)
{
    w->position((Fl::w() - w->w()) / 2, (Fl::h() - w->h()) / 2);
}

// The product logo: drawn, so the program carries no image files.
class Logo : public Fl_Box {
public:
    Logo(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    void draw() override
    {
        fl_rectf(x(), y(), w(), h(), fl_rgb_color(0x00, 0x30, 0x80));
        fl_color(fl_rgb_color(0xFF, 0xD0, 0x00));
        fl_rectf(x() + 4, y() + h() - 12, w() - 8, 4);
        fl_color(FL_WHITE);
        fl_font(FL_HELVETICA_BOLD_ITALIC, h() / 3);
        fl_draw("KVASM", x(), y(), w(), h() - 12, FL_ALIGN_CENTER);
        fl_font(FL_HELVETICA, 10);
        fl_draw("Corvane Technology", x(), y() + h() - 30, w(), 14, FL_ALIGN_CENTER);
    }
};

// A radio group with a caption in its frame; `value()` is the item index.
class RadioGroup : public Fl_Group {
public:
    RadioGroup(int x, int y, int w, int h, const char *caption, std::vector<const char *> items)
        : Fl_Group(x, y, w, h, caption)
    {
        box(FL_ENGRAVED_FRAME);
        align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        for (size_t i = 0; i < items.size(); ++i) {
            auto *b = new Fl_Round_Button(x + 8, y + 18 + static_cast<int>(i) * 20, w - 14, 20, items[i]);
            b->type(FL_RADIO_BUTTON);
            buttons_.push_back(b);
        }
        end();
    }
    int value() const
    {
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (buttons_[i]->value())
                return static_cast<int>(i);
        return 0;
    }
    void value(int item)
    {
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->value(static_cast<int>(i) == item);
    }

private:
    std::vector<Fl_Round_Button *> buttons_;
};

// The rows of the processor list: a row under the mouse is highlighted, a
// click on one chooses it, and the keys move through the rows.
class DropRows : public Fl_Hold_Browser {
public:
    DropRows(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h)
    {
        box(FL_BORDER_BOX);
        has_scrollbar(VERTICAL);
    }
    int rowHeight() { return size() > 0 ? item_height(item_first()) : textsize() + 4; }
    // The width of the widest row's text.
    int textWidth()
    {
        fl_font(textfont(), textsize());
        int widest = 0;
        for (int line = 1; line <= size(); ++line) {
            int width = static_cast<int>(fl_width(text(line)));
            if (width > widest)
                widest = width;
        }
        return widest;
    }
    // Moves the highlight to `line`, within the rows, and scrolls to it.
    void highlight(int line)
    {
        if (size() == 0)
            return;
        line = line < 1 ? 1 : line > size() ? size() : line;
        select(line);
        make_visible(line);
    }
    // The keys of an open list; true when the key was one of them.
    bool key(int k)
    {
        int page = kProcessorDropDownRows - 1;
        switch (k) {
        case FL_Up: highlight(value() - 1); return true;
        case FL_Down: highlight(value() + 1); return true;
        case FL_Page_Up: highlight(value() - page); return true;
        case FL_Page_Down: highlight(value() + page); return true;
        case FL_Home: highlight(1); return true;
        case FL_End: highlight(size()); return true;
        case FL_Enter:
        case FL_KP_Enter: choose(value()); return true;
        case FL_Escape: choose(0); return true;
        default: return false;
        }
    }
    std::function<void(int)> onChoose;   // a line, or 0 when none was chosen

    int handle(int e) override
    {
        bool onBar = scrollbar.visible() && Fl::event_inside(&scrollbar);
        switch (e) {
        case FL_PUSH:
            pressed_ = !onBar;
            if (onBar)
                return Fl_Hold_Browser::handle(e);
            hover();
            return 1;
        case FL_ENTER:   // while the list holds the mouse, a move may come as an entry
        case FL_MOVE:
        case FL_DRAG:
            if (onBar)
                return Fl_Hold_Browser::handle(e);
            if (e == FL_ENTER)
                Fl_Hold_Browser::handle(e);
            if (e != FL_DRAG || pressed_)
                hover();
            return 1;
        case FL_RELEASE:
            // Only a press that began on the rows chooses, not one that
            // moved the scroll bar.
            if (pressed_ && !onBar && find_item(Fl::event_y()) && value() > 0)
                choose(value());
            pressed_ = false;
            return onBar ? Fl_Hold_Browser::handle(e) : 1;
        case FL_LEAVE:
            Fl_Hold_Browser::handle(e);
            return 1;
        case FL_KEYBOARD:
            return key(Fl::event_key()) ? 1 : 0;
        default:
            return Fl_Hold_Browser::handle(e);
        }
    }

private:
    void hover()
    {
        if (void *item = find_item(Fl::event_y()))
            select_only(item);
    }
    void choose(int line)
    {
        if (onChoose)
            onChoose(line);
    }
    bool pressed_ = false;   // the mouse button went down on the rows
};

// The list that drops down from the processor box: a borderless window
// just below the box (above it when the screen ends first), as wide as the
// box or the widest name, showing kProcessorDropDownRows rows at a time and
// scrolling through the rest. While it is open it takes every event; a
// click outside it closes it.
class DropDown : public Fl_Menu_Window {
public:
    DropDown() : Fl_Menu_Window(100, 100, "Processor list")
    {
        rows_ = new DropRows(0, 0, 100, 100);
        rows_->onChoose = [this](int line) {
            chosen_ = line;
            hide();
        };
        end();
        set_override();
        set_menu_window();
        set_modal();
        clear_overlay();
    }
    void items(const std::vector<std::string> &names)
    {
        rows_->clear();
        for (const std::string &name : names)
            rows_->add(name.c_str());
    }
    // Opens below the box at `boxX`, `boxY` (on the screen) with `item` (or
    // none, -1) highlighted, and waits until the list closes; the item
    // chosen, or -1.
    int run(int boxX, int boxY, int boxW, int boxH, int item)
    {
        int rows = rows_->size() < kProcessorDropDownRows ? rows_->size() : kProcessorDropDownRows;
        if (rows < 1)
            rows = 1;
        int width = rows_->textWidth() + Fl::scrollbar_size() + Fl::box_dw(rows_->box()) + 8;
        if (width < boxW)
            width = boxW;
        int height = rows * rows_->rowHeight() + Fl::box_dh(rows_->box());
        int sx, sy, sw, sh;
        Fl::screen_xywh(sx, sy, sw, sh, boxX, boxY);
        int x = boxX + width > sx + sw ? sx + sw - width : boxX;
        int y = boxY + boxH + height > sy + sh ? boxY - height : boxY + boxH;
        resize(x < sx ? sx : x, y < sy ? sy : y, width, height);
        rows_->resize(0, 0, width, height);
        rows_->deselect();
        rows_->topline(1);
        if (item >= 0 && item < rows_->size()) {
            rows_->select(item + 1);
            rows_->topline(item + 1);
        }
        chosen_ = 0;
        show();
        label(label());   // named once shown: a borderless window is not named as it is made
        Fl::grab(this);
        rows_->take_focus();
        while (shown())
            Fl::wait();
        Fl::grab(nullptr);
        return chosen_ - 1;
    }
    int handle(int e) override
    {
        if (e == FL_PUSH && !Fl::event_inside(0, 0, w(), h())) {
            hide();   // a click outside closes the list and does nothing more
            return 1;
        }
        if (e == FL_KEYBOARD && rows_->key(Fl::event_key()))
            return 1;
        return Fl_Menu_Window::handle(e);
    }

private:
    DropRows *rows_;
    int chosen_ = 0;   // the line chosen, 0 for none
};

// The editable drop-down processor box: a line of text, and a button that
// drops the list of items down (so do Alt+Down and F4 in the text).
// Choosing an item selects it; typing clears the selection; leaving the
// text calls `onExit`, but not while the list is open, which belongs to
// the box.
class ProcessorBox : public Fl_Group {
public:
    ProcessorBox(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label)
    {
        align(FL_ALIGN_LEFT);
        input_ = new Input(x, y, w - h, h, this);
        button_ = new Fl_Button(x + w - h, y, h, h, "@-22>");
        button_->labelsize(10);
        button_->clear_visible_focus();   // the focus stays in the text
        button_->callback([](Fl_Widget *, void *p) { static_cast<ProcessorBox *>(p)->dropDown(); }, this);
        end();
        // The list is a window of its own, not a child of this one.
        Fl_Group *current = Fl_Group::current();
        Fl_Group::current(nullptr);
        list_ = std::make_unique<DropDown>();
        Fl_Group::current(current);
    }
    void setItems(const std::vector<std::string> &items)
    {
        items_ = items;
        list_->items(items);
    }
    void text(const std::string &t) { input_->value(t.c_str()); }
    std::string text() const { return input_->value(); }
    void tip(const char *t)
    {
        tooltip(t);
        input_->tooltip(t);
        button_->tooltip(t);
    }
    std::function<int()> selected;     // the item selected, or -1
    std::function<void(int)> onPick;   // an item was picked
    std::function<void()> onType;      // the text was edited
    std::function<void()> onExit;      // focus left the text

    // Drops the list down and waits for it to close; the focus is then
    // back in the text.
    void dropDown()
    {
        int x = 0, y = 0;
        Fl_Window *top = top_window_offset(x, y);
        if (!top || dropped_)
            return;
        dropped_ = true;
        int item = list_->run(top->x_root() + x, top->y_root() + y, w(), h(), selected ? selected() : -1);
        input_->take_focus();
        dropped_ = false;
        if (item < 0 || item >= static_cast<int>(items_.size()))
            return;
        input_->value(items_[static_cast<size_t>(item)].c_str());
        input_->position(input_->size(), 0);   // the name chosen, selected whole
        if (onPick)
            onPick(item);
    }

private:
    struct Input : Fl_Input {
        Input(int x, int y, int w, int h, ProcessorBox *o) : Fl_Input(x, y, w, h), owner(o)
        {
            when(FL_WHEN_CHANGED);
            callback([](Fl_Widget *, void *p) {
                auto *box = static_cast<ProcessorBox *>(p);
                if (box->onType)
                    box->onType();
            }, o);
        }
        int handle(int e) override
        {
            if (e == FL_KEYBOARD &&
                (Fl::event_key() == FL_F + 4 || (Fl::event_key() == FL_Down && Fl::event_alt()))) {
                owner->dropDown();
                return 1;
            }
            int r = Fl_Input::handle(e);
            if (e == FL_UNFOCUS && !owner->dropped_ && owner->onExit)
                owner->onExit();
            return r;
        }
        ProcessorBox *owner;
    };
    Input *input_;
    Fl_Button *button_;
    std::unique_ptr<DropDown> list_;
    std::vector<std::string> items_;
    bool dropped_ = false;
};

// ---------------------------------------------------------------- windows

class AboutBox : public Fl_Double_Window {
public:
    AboutBox() : Fl_Double_Window(373, 281, " About KVASM")
    {
        auto *panel = new Fl_Group(8, 8, 357, 217);
        panel->box(FL_DOWN_BOX);
        new Logo(24, 24, 129, 81);
        productName_ = "KVASM for Windows 9x";
        version_ = "Version " + s_versionWord();
        auto *product = new Fl_Box(168, 32, 180, 24, productName_.c_str());
        product->labelfont(FL_HELVETICA_BOLD);
        product->labelsize(14);
        product->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        auto *version = new Fl_Box(168, 64, 180, 20, version_.c_str());
        version->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        auto *maker = new Fl_Box(24, 128, 320, 20, "Corvane Technology, Inc.");
        maker->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        panel->end();
        ok_ = new Fl_Return_Button(150, 236, 75, 33, "&OK");
        ok_->callback([](Fl_Widget *, void *w) { static_cast<Fl_Window *>(w)->hide(); }, this);
        end();
        s_centre(this);
    }
    void showModal()
    {
        ok_->take_focus();
        s_showModal(this);
    }

private:
    std::string productName_, version_;
    Fl_Button *ok_;
};

class HelpDialog : public Fl_Double_Window {
public:
    HelpDialog(AboutBox &about, const std::vector<HelpPage> &pages) : Fl_Double_Window(600, 400), about_(about)
    {
        caption_ = s_mainCaption();
        label(caption_.c_str());
        notebook_ = new Fl_Tabs(0, 0, 472, 400);
        for (const HelpPage &page : pages) {
            auto *g = new Fl_Group(0, 0, 472, 375, page.caption);
            g->labelsize(10);   // seven captions share the tab row
            auto *buffer = new Fl_Text_Buffer();
            buffer->text(page.text.c_str());
            auto *text = new Fl_Text_Display(4, 4, 464, 367);
            text->buffer(buffer);
            text->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
            text->scrollbar_align(FL_ALIGN_RIGHT);
            g->end();
            pageGroups_.push_back(g);
        }
        notebook_->end();
        auto *side = new Fl_Group(472, 0, 128, 400);
        side->box(FL_UP_BOX);
        new Logo(480, 8, 113, 71);
        ok_ = new Fl_Return_Button(488, 300, 97, 33, "&OK");
        ok_->callback([](Fl_Widget *, void *w) { static_cast<Fl_Window *>(w)->hide(); }, this);
        auto *aboutButton = new Fl_Button(488, 344, 97, 33, "&About");
        aboutButton->callback([](Fl_Widget *, void *p) { static_cast<HelpDialog *>(p)->about_.showModal(); }, this);
        side->end();
        end();
        selectPage(6);
        s_centre(this);
    }
    void selectPage(int page)
    {
        if (page >= 0 && page < static_cast<int>(pageGroups_.size()))
            notebook_->value(pageGroups_[static_cast<size_t>(page)]);
    }
    void showModal()
    {
        ok_->take_focus();
        s_showModal(this);
    }

private:
    AboutBox &about_;
    std::string caption_;
    Fl_Tabs *notebook_;
    std::vector<Fl_Group *> pageGroups_;
    Fl_Button *ok_;
};

class ProgressWindow : public Fl_Double_Window {
public:
    explicit ProgressWindow(HelpDialog &help) : Fl_Double_Window(205, 255), help_(help)
    {
        caption_ = "KVASM v" + s_versionWord();
        label(caption_.c_str());
        auto *upper = new Fl_Group(4, 4, 197, 96);
        upper->box(FL_DOWN_BOX);
        operation_ = s_label(8, 10, 189, 18, FL_ALIGN_CENTER, true);
        file_ = s_label(8, 32, 189, 18, FL_ALIGN_CENTER, true);
        auto *bevel = new Fl_Box(14, 60, 177, 26);
        bevel->box(FL_DOWN_FRAME);
        bar_ = new Fl_Progress(16, 62, 173, 22);
        bar_->box(FL_FLAT_BOX);
        bar_->color(FL_BLACK);
        bar_->selection_color(kLime);
        bar_->labelcolor(FL_WHITE);
        bar_->minimum(0);
        bar_->maximum(100);
        upper->end();
        auto *lower = new Fl_Group(4, 104, 197, 106);
        lower->box(FL_DOWN_BOX);
        s_caption(10, 108, "Errors:");
        s_caption(10, 124, "Warnings:");
        s_caption(76, 124, "Reported:");
        s_caption(76, 138, "Suppressed:");
        s_caption(10, 154, "Messages:");
        s_caption(76, 154, "Reported:");
        s_caption(76, 168, "Suppressed:");
        s_caption(10, 186, "Lines Assembled:");
        numErrors_ = s_value(108);
        numWarnings_ = s_value(124);
        numWarnMask_ = s_value(138);
        numMessages_ = s_value(154);
        numMessMask_ = s_value(168);
        numLines_ = s_value(186);
        lower->end();
        ok_ = new Fl_Return_Button(16, 216, 82, 33, "&OK");
        ok_->callback([](Fl_Widget *, void *p) { static_cast<ProgressWindow *>(p)->onExit(); }, this);
        ok_->hide();
        helpButton_ = new Fl_Button(106, 216, 82, 33, "&Help");
        helpButton_->callback([](Fl_Widget *, void *p) {
            auto *self = static_cast<ProgressWindow *>(p);
            self->help_.selectPage(6);
            self->help_.showModal();
        }, this);
        helpButton_->hide();
        cancel_ = new Fl_Button(62, 216, 82, 33, "&Cancel");
        cancel_->callback([](Fl_Widget *, void *p) { static_cast<ProgressWindow *>(p)->cancelled_ = true; }, this);
        end();
        // Closing the window ends the program once the run is over; while it
        // runs, closing cancels it, so no output is left half written.
        callback([](Fl_Widget *, void *p) {
            auto *self = static_cast<ProgressWindow *>(p);
            if (self->running_)
                self->cancelled_ = true;
            else
                self->onExit();
        }, this);
        s_centre(this);
    }

    void resetDisplay()
    {
        for (Fl_Box *b : {operation_, file_, numErrors_, numWarnings_, numWarnMask_, numMessages_,
                          numMessMask_, numLines_})
            s_set(b, "");
        lastFile_.clear();
        lastPercent_ = -1;
        bar_->value(0);
    }
    void setBarColor(Fl_Color c)
    {
        bar_->selection_color(c);
        bar_->redraw();
    }
    void showOperation(const std::string &text, Fl_Color colour = FL_BLACK)
    {
        operation_->labelcolor(colour);
        s_set(operation_, text);
        Fl::flush();
    }
    void showFile(const std::string &name)
    {
        std::string upper = UpperCase(name);
        if (upper == lastFile_)
            return;
        lastFile_ = upper;
        s_set(file_, upper);
        Fl::flush();
    }
    void showPercent(int n)
    {
        if (n == lastPercent_)
            return;
        lastPercent_ = n;
        bar_->value(static_cast<float>(n));
        Fl::flush();
    }
    void showTotals(const RunTotals &t)
    {
        s_set(numErrors_, std::to_string(t.errors));
        s_set(numWarnings_, std::to_string(t.warnings));
        s_set(numLines_, std::to_string(t.lines));
        s_set(numMessMask_, std::to_string(t.messagesSuppressed));
        s_set(numMessages_, std::to_string(t.messages));
        s_set(numWarnMask_, std::to_string(t.warningsSuppressed));
        Fl::flush();
    }
    void enableClose()
    {
        cancel_->hide();
        helpButton_->show();
        ok_->show();
        ok_->take_focus();
    }
    // True once after Cancel was pressed.
    bool takeCancel()
    {
        bool c = cancelled_;
        cancelled_ = false;
        return c;
    }
    void running(bool r) { running_ = r; }
    void focusCancel() { cancel_->take_focus(); }

    // The end of the program (OK, or closing the window after the run); set
    // by the front end.
    std::function<void()> onExit;

private:
    // Label texts are kept here, since FLTK labels do not own their text.
    Fl_Box *s_label(int x, int y, int w, int h, Fl_Align align, bool bold)
    {
        auto *b = new Fl_Box(x, y, w, h);
        b->align(align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        if (bold)
            b->labelfont(FL_HELVETICA_BOLD);
        texts_[b];
        return b;
    }
    void s_caption(int x, int y, const char *text)
    {
        auto *b = new Fl_Box(x, y, 100, 14, text);
        b->labelsize(11);
        b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    }
    Fl_Box *s_value(int y)
    {
        Fl_Box *b = s_label(142, y, 54, 14, FL_ALIGN_RIGHT, true);
        b->labelsize(11);
        return b;
    }
    void s_set(Fl_Box *b, const std::string &text)
    {
        texts_[b] = text;
        b->label(texts_[b].c_str());
        b->redraw();
        if (b->parent())
            b->parent()->redraw();
    }

    HelpDialog &help_;
    std::string caption_;
    std::map<Fl_Box *, std::string> texts_;
    Fl_Box *operation_, *file_;
    Fl_Box *numErrors_, *numWarnings_, *numWarnMask_, *numMessages_, *numMessMask_, *numLines_;
    Fl_Progress *bar_;
    Fl_Button *ok_, *helpButton_, *cancel_;
    std::string lastFile_;
    int lastPercent_ = -1;
    bool cancelled_ = false, running_ = false;
};

// A modal dialog with one OK button; also on standard error, so a run
// watched from a terminal sees it.
void s_dialog(const char *title, const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    fl_message_title(title);
    fl_alert("%s", text.c_str());
}

// The user interface of a run started from the window.
class WindowUi : public AsmUi {
public:
    explicit WindowUi(ProgressWindow &p) : progress_(p) {}
    void errorBox(const std::string &text) override { s_dialog("Error", text); }
    void warningBox(const std::string &text) override { s_dialog("Warning", text); }
    void diagnostic(const std::string &line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
    void showOperation(const std::string &text) override { progress_.showOperation(text); }
    void showProgressFile(const std::string &name, int32_t percent) override
    {
        progress_.showFile(name);
        progress_.showPercent(percent);
    }
    bool pollCancel() override
    {
        Fl::check();
        return progress_.takeCancel();
    }
    void showTotals(const RunTotals &totals) override { progress_.showTotals(totals); }
    void showOutcome(const std::string &text, bool success) override
    {
        progress_.setBarColor(success ? kLime : kRed);
        progress_.showPercent(100);
        progress_.showOperation(text, success ? kGreen : kRed);
    }

private:
    ProgressWindow &progress_;
};

class MainWindow : public Fl_Double_Window {
public:
    MainWindow(MainFormModel &model, HelpDialog &help)
        : Fl_Double_Window(600, 400), model_(model), help_(help)
    {
        caption_ = s_mainCaption();
        label(caption_.c_str());
        sourceFile_ = new Fl_Input(8, 32, 257, 24, "Source File Name:");
        sourceFile_->align(FL_ALIGN_TOP_LEFT);
        sourceFile_->tooltip("Enter your source file name.");
        auto *browse = new Fl_Button(272, 32, 97, 25, "&Browse...");
        browse->tooltip("Look for a source file name.");
        browse->callback([](Fl_Widget *, void *p) { static_cast<MainWindow *>(p)->browseClick(); }, this);
        new Logo(464, 0, 129, 81);

        const int px = 8, py = 88;   // the options panel
        auto *panel = new Fl_Group(px, py, 585, 241, "Options:");
        panel->box(FL_DOWN_BOX);
        panel->align(FL_ALIGN_TOP_LEFT);
        radix_ = new RadioGroup(px + 8, py + 8, 129, 105, "Radix:",
                                {"Default", "Hexadecimal", "Decimal", "Octal"});
        radix_->tooltip("Override source file radix.");
        warning_ = new RadioGroup(px + 144, py + 8, 161, 105, "Warning Level:",
                                  {"Default", "All Messages", "Warnings and Errors", "Errors Only"});
        warning_->tooltip("Override source file warning level.");
        hex_ = new RadioGroup(px + 312, py + 8, 97, 105, "Hex Output",
                              {"Default", "INHX8M", "INHX8S", "INHX32"});
        hex_->tooltip("Override source file hex format.");
        auto *files = new Fl_Group(px + 416, py + 8, 161, 105, "Generated Files:");
        files->box(FL_ENGRAVED_FRAME);
        files->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        errorFile_ = s_check(px + 424, py + 26, 150, "Error File", "Generate error file.");
        listFile_ = s_check(px + 424, py + 46, 150, "List File", "Generate list file.");
        xrefFile_ = s_check(px + 424, py + 66, 150, "Cross Reference File", "Generate cross reference file.");
        objectFile_ = s_check(px + 424, py + 86, 150, "Object File", "Generate object file (for KVLINK).");
        objectFile_->callback([](Fl_Widget *, void *p) { static_cast<MainWindow *>(p)->objectFileClick(); }, this);
        files->end();
        auto *casePanel = new Fl_Group(px + 8, py + 128, 129, 25);
        casePanel->box(FL_UP_BOX);
        caseSensitive_ = s_check(px + 12, py + 130, 121, "Case Sensitive",
                                 "Enable/disable case sensitivity on symbols.");
        casePanel->end();
        macro_ = new RadioGroup(px + 144, py + 120, 161, 81, "Macro Expansion:", {"Default", "On", "Off"});
        macro_->tooltip("Override source file macro expansion.");
        processor_ = new ProcessorBox(px + 416, py + 128, 105, 24, "Processor:");
        processor_->tip("Override source file processor.");
        processor_->setItems(model_.processorItems());
        processor_->selected = [this] { return model_.processorIndex; };
        processor_->onPick = [this](int item) {
            model_.processorIndex = item;
            model_.settings.processor = model_.processorItems()[static_cast<size_t>(item)];
        };
        processor_->onType = [this] {
            model_.processorIndex = -1;
            model_.settings.processor = processor_->text();
        };
        processor_->onExit = [this] { processorExit(); };
        tabSize_ = new Fl_Spinner(px + 72, py + 168, 41, 26, "Tab Size:");
        tabSize_->type(FL_INT_INPUT);
        tabSize_->range(kTabSizeMin, kTabSizeMax);
        tabSize_->step(1);
        tabSize_->tooltip("Set list file tab size.");
        enhanced_ =
            s_check(px + 348, py + 168, 125, "Extended Mode", "Enable enhanced mode for applicable processors.");
        extraOptions_ = new Fl_Input(px + 104, py + 208, 473, 24, "Extra Options:");
        extraOptions_->tooltip("Additional assembly options.");
        panel->end();

        auto *exitButton = new Fl_Button(8, 336, 113, 33, "&Exit");
        exitButton->tooltip("Exit KVASM without assembling.");
        exitButton->callback([](Fl_Widget *, void *p) { static_cast<MainWindow *>(p)->onExit(); }, this);
        assemble_ = new Fl_Return_Button(128, 336, 113, 33, "&Assemble");
        assemble_->tooltip("Assemble source file and exit.");
        assemble_->callback([](Fl_Widget *, void *p) { static_cast<MainWindow *>(p)->assembleClick(); }, this);
        saveSettings_ = s_check(264, 344, 153, "Save Settings on Exit",
                                "Save current settings to OSTRAND.INI after Assemble or Exit.");
        auto *helpButton = new Fl_Button(480, 336, 113, 33, "&Help");
        helpButton->tooltip("Display help window.");
        helpButton->callback([](Fl_Widget *, void *p) { static_cast<MainWindow *>(p)->help_.showModal(); }, this);
        helpMessage_ = new Fl_Box(8, 376, 585, 17);
        helpMessage_->box(FL_THIN_DOWN_BOX);
        helpMessage_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        end();
        callback([](Fl_Widget *, void *p) { static_cast<MainWindow *>(p)->onExit(); }, this);
    }

    // Controls from the model, and the window's place.
    void fromModel()
    {
        const WinSettings &s = model_.settings;
        sourceFile_->value(s.sourceFile.c_str());
        radix_->value(s.radix);
        warning_->value(s.warningLevel);
        hex_->value(s.hexOutput);
        errorFile_->value(s.errorFile);
        listFile_->value(s.listFile);
        xrefFile_->value(s.xrefFile);
        objectFile_->value(s.objectFile);
        caseSensitive_->value(s.caseSensitive);
        enhanced_->value(s.enhancedMode);
        macro_->value(s.macroExpansion);
        processor_->text(s.processor);
        tabSize_->value(s.tabSize);
        extraOptions_->value(s.extraOptions.c_str());
        saveSettings_->value(s.saveSettings);
        objectFileClick();
        if (s.top == -1)
            s_centre(this);
        else
            position(s.left, s.top);
    }
    // The model from the controls.
    void toModel()
    {
        WinSettings &s = model_.settings;
        s.sourceFile = sourceFile_->value();
        s.radix = radix_->value();
        s.warningLevel = warning_->value();
        s.hexOutput = hex_->value();
        s.errorFile = errorFile_->value() != 0;
        s.listFile = listFile_->value() != 0;
        s.xrefFile = xrefFile_->value() != 0;
        s.objectFile = objectFile_->value() != 0;
        s.caseSensitive = caseSensitive_->value() != 0;
        s.enhancedMode = enhanced_->value() != 0;
        s.macroExpansion = macro_->value();
        s.processor = processor_->text();
        s.tabSize = static_cast<int>(tabSize_->value());
        s.extraOptions = extraOptions_->value();
        s.saveSettings = saveSettings_->value() != 0;
        s.top = y();
        s.left = x();
    }

    void showFirst()
    {
        show();
        assemble_->take_focus();
    }

    // The run Assemble starts, and the end of the program (Exit, or closing
    // the window); set by the front end.
    std::function<void()> onAssemble, onExit;

    int handle(int e) override
    {
        int r = Fl_Double_Window::handle(e);
        if (e == FL_MOVE || e == FL_ENTER || e == FL_DRAG)
            showHint(Fl::belowmouse());
        return r;
    }

private:
    Fl_Check_Button *s_check(int x, int y, int w, const char *caption, const char *hint)
    {
        auto *c = new Fl_Check_Button(x, y, w, 17, caption);
        c->tooltip(hint);
        return c;
    }
    // The hint of the control under the mouse, in the line at the bottom.
    void showHint(Fl_Widget *w)
    {
        while (w && w != this && !w->tooltip())
            w = w->parent();
        const char *hint = (w && w != this) ? w->tooltip() : "";
        if (hint != shownHint_) {
            shownHint_ = hint;
            helpMessage_->label(hint);
            helpMessage_->redraw();
        }
    }
    void browseClick()
    {
        Fl_File_Chooser chooser(".", "Assembly Source (*.asm)\tAll Files (*.*)", Fl_File_Chooser::SINGLE, "Open");
        chooser.show();
        while (chooser.shown())
            Fl::wait();
        if (chooser.value()) {
            char full[FL_PATH_MAX];
            fl_filename_absolute(full, sizeof full, chooser.value());
            sourceFile_->value(full);
        }
    }
    void processorExit()
    {
        std::string refusal = model_.processorExit();
        processor_->text(model_.settings.processor);
        if (!refusal.empty())
            WindowUiDialog(refusal);
    }
    void objectFileClick()
    {
        hex_->labelcolor(objectFile_->value() ? kGrey : FL_BLACK);
        hex_->redraw_label();
        redraw();
    }
    void assembleClick()
    {
        // A typed processor name is checked as the box loses its focus; the
        // click on Assemble is such a loss.
        if (model_.processorIndex < 0) {
            model_.settings.processor = processor_->text();
            std::string refusal = model_.processorExit();
            processor_->text(model_.settings.processor);
            if (!refusal.empty()) {
                WindowUiDialog(refusal);
                return;
            }
        }
        toModel();
        std::string refusal = model_.assembleRefusal();
        if (!refusal.empty()) {
            WindowUiDialog(refusal);
            return;
        }
        if (onAssemble)
            onAssemble();
    }
    static void WindowUiDialog(const std::string &text) { s_dialog("Error", text); }

    MainFormModel &model_;
    HelpDialog &help_;
    std::string caption_;
    Fl_Input *sourceFile_, *extraOptions_;
    RadioGroup *radix_, *warning_, *hex_, *macro_;
    Fl_Check_Button *errorFile_, *listFile_, *xrefFile_, *objectFile_, *caseSensitive_, *enhanced_,
        *saveSettings_;
    ProcessorBox *processor_;
    Fl_Spinner *tabSize_;
    Fl_Return_Button *assemble_;
    Fl_Box *helpMessage_;
    const char *shownHint_ = nullptr;
};

// ------------------------------------------------------------ the program

struct FrontEnd {
    std::unique_ptr<MainFormModel> model;
    std::unique_ptr<AboutBox> about;
    std::unique_ptr<HelpDialog> help;
    std::unique_ptr<ProgressWindow> progress;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<WindowUi> ui;
    std::string settingsPath;
    ProgramSetting program;
    int32_t failed = 0;   // the exit status of the run, once one ran
};

[[noreturn]] void s_saveAndExit(FrontEnd &f)
{
    f.main->toModel();
    if (f.model->settings.saveSettings) {
        // The window still ends as it would; the user learns that the
        // settings were not kept.
        std::string problem = SaveSettingsFile(f.settingsPath, f.model->settings);
        if (!problem.empty())
            s_dialog("Warning", problem);
    }
    std::exit(f.failed);
}

// Assemble: the main window gives way to the progress window, the run goes
// through the same assembly as a command line, and the program ends as the
// run's outcome says.
void s_runFromWindow(FrontEnd &f)
{
    f.main->hide();
    f.progress->resetDisplay();
    f.progress->show();
    f.progress->focusCancel();
    Fl::flush();
    f.progress->running(true);
    bool quiet = false;
    {
        Assembly assembly(*f.ui, f.program);
        f.failed = assembly.Run(BuildCommandTokens(f.model->settings), f.model->settings.sourceFile);
        quiet = assembly.ctx.options.QuietMode;
    }
    f.progress->running(false);
    if (!quiet) {
        f.progress->enableClose();
        return;   // the program ends with OK or the window's close
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until)
        Fl::wait(0.05);
    s_saveAndExit(f);
}

}  // namespace

bool OpenWindowDisplay()
{
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    Display *d = XOpenDisplay(name);
    if (!d)
        return false;
    fl_open_display(d);
    return true;
}

void RunWindowFrontEnd(const std::string &programDirectory, const StartTime &start)
{
    // The windows live until the program ends, which is always by exit.
    static FrontEnd front;
    front.program = ProgramSetting{programDirectory, start, true};
    Fl::scheme("gtk+");
    FL_NORMAL_SIZE = 12;   // the size of the window's small dialog font
    Fl_Tooltip::disable();   // hints show in the window's hint line
    fl_close = "&OK";
    front.settingsPath = SettingsFilePath();
    front.model = std::make_unique<MainFormModel>(ProcessorItems());
    if (!front.settingsPath.empty())
        front.model->settings = ReadWinSettings(IniFile(front.settingsPath));
    front.model->syncProcessorIndex();
    front.about = std::make_unique<AboutBox>();
    front.help = std::make_unique<HelpDialog>(
        *front.about, HelpPages(GuideText(programDirectory), SettingsText(front.settingsPath)));
    front.progress = std::make_unique<ProgressWindow>(*front.help);
    front.main = std::make_unique<MainWindow>(*front.model, *front.help);
    front.ui = std::make_unique<WindowUi>(*front.progress);
    front.main->fromModel();
    front.main->onAssemble = [] { s_runFromWindow(front); };
    front.main->onExit = front.progress->onExit = [] { s_saveAndExit(front); };
    front.main->showFirst();
    Fl::run();
    s_saveAndExit(front);
}

}  // namespace kvasm
