// What the server told us of itself in its ISUPPORT (005) lines, and what follows from it:
// which names are channels, how names compare, which member prefixes and channel modes it
// has, and how a mode string is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chatpr/irc/Message.h"

namespace chatpr::irc {

enum class CaseMapping {
    Ascii,          // A-Z and a-z
    Rfc1459,        // also []\~ and {}|^
    StrictRfc1459,  // also []\ and {}|
};

class ServerFeatures {
public:
    // Takes in one 005 line: PREFIX, CHANMODES, CHANTYPES and CASEMAPPING.
    void Read(const Message& isupport);
    // my-info = me SP servername SP version SP usermodes SP chanmodes   (004)
    // Takes in the server's version: what it sends beyond the RFCs depends on it.
    void ReadMyInfo(const Message& myInfo);
    // Whether the server's LIST replies begin the topic with the channel's modes, "[+nt] "
    // (InspIRCd with the arguments, ircd-hybrid without). Elsewhere a topic that looks so is
    // only a topic.
    bool listShowsModes() const { return listShowsModes_; }
    // Back to what a server that has said nothing has.
    void Reset() { *this = ServerFeatures(); }

    CaseMapping caseMapping() const { return caseMapping_; }
    const std::string& channelTypes() const { return channelTypes_; }
    // The name folded by the server's case mapping: two names are the same name on the
    // server exactly when their folds are equal.
    std::string Fold(std::string_view name) const;
    bool IsChannel(std::string_view name) const;

    // names-entry = *prefix nick [ "!" user "@" host ]   (userhost-in-names)
    struct NamesEntry {
        bool host = false;  // a prefix of operator rank or above
        std::string_view nick;
        std::string_view user;  // empty without userhost-in-names
    };
    NamesEntry ReadNamesEntry(std::string_view entry) const;

    // One change of a mode string, with its argument when the mode takes one.
    struct ModeChange {
        enum class Kind { Member, Key, Limit, Other } kind;
        bool adding;
        char mode;
        // Member: operator rank or above (the only rank the control knows).
        bool hostRank;
        std::string_view arg;
    };
    // modes = 1*( ( "+" / "-" ) *mode ); a leading mode without a sign adds. Arguments are
    // taken in order by the modes that take one here; one missing reads as empty.
    std::vector<ModeChange> Walk(std::string_view modes,
                                 const std::vector<std::string>& args) const;

private:
    bool TakesArg(char mode, bool adding) const;

    std::string prefixModes_ = "ov";
    std::string prefixChars_ = "@+";
    std::string argModesAlways_ = "k";  // CHANMODES A and B
    std::string argModesSet_ = "l";     // CHANMODES C
    std::string channelTypes_ = "#&+!";
    // RFC 1459's, until the server names its own.
    CaseMapping caseMapping_ = CaseMapping::Rfc1459;
    bool listShowsModes_ = false;
};

}  // namespace chatpr::irc
