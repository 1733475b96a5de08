// The stack of a tree walk that goes without the host stack: its first N
// entries are in the object itself (the walk's own frame), a deeper tree
// takes room on the heap, which is let go with the object.
#ifndef COMPILER_WALK_STACK_H
#define COMPILER_WALK_STACK_H

#include <cstddef>
#include <vector>

template <class T, size_t N> class walk_stack_t {
public:
    walk_stack_t() = default;
    walk_stack_t(const walk_stack_t &) = delete;
    walk_stack_t &operator=(const walk_stack_t &) = delete;

    bool empty() const { return m_top == 0; }
    size_t size() const { return m_top; }
    // The entry on top; a push may move the entries.
    T &back() { return m_at[m_top - 1]; }
    void push(const T &v)
    {
        if (m_top == m_room)
            grow();
        m_at[m_top++] = v;
    }
    T pop() { return m_at[--m_top]; }

private:
    void grow()
    {
        if (m_deep.empty())
            m_deep.assign(m_shallow, m_shallow + m_top);
        m_room *= 2;
        m_deep.resize(m_room);
        m_at = m_deep.data();
    }

    T m_shallow[N];
    std::vector<T> m_deep;
    T *m_at = m_shallow;
    size_t m_room = N;
    size_t m_top = 0;
};

#endif
