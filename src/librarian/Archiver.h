// The librarian's commands: create, list, delete, add or replace, and
// extract members of a library held in memory as a whole.
#ifndef KV_ARCHIVER_H
#define KV_ARCHIVER_H

#include "ArParser.h"

#include <list>
#include <string>

class Archiver : public ArParserClient {
public:
    Archiver() = default;

    // Stores the command; false (and nothing changed) when one is stored already.
    bool AddCommand(Command cmd, const std::string &archive,
                    const std::list<std::string> &members, std::string &error) override;
    // Carries out the stored command; false when there is none or it failed.
    bool run();

    bool cmdCreate();
    bool cmdList();
    bool cmdDelete();
    bool cmdReplace();
    bool cmdExtract();

    Command cCmd = ArParserClient::cmdCreate;
    std::string cArchive;            // library file name as typed
    std::list<std::string> cMembers; // member names in command-line order
    bool cHasCmd = false;
};

#endif
