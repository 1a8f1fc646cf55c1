/*
 * Keeps what a server announces about itself and reads names and mode strings by it. Read and
 * ReadMyInfo fill the fields, and the const methods only look at them, so an answer holds for the
 * announcements taken in so far. Until then the defaults in the class apply. A token that is
 * malformed or unknown leaves the earlier value in place.
 */
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr::irc {

void ServerFeatures::Read(const Message& m) {
    // 005 nick TOKEN... :are supported by this server
    for (std::size_t i = 1; i + 1 < m.params.size(); ++i) {
        std::string_view p = m.params[i];
        // "PREFIX=(ov)@+" leaves v as "ov)@+" with close at 2: modes "ov", characters "@+". The
        // two strings run in parallel, highest rank first, and the rank tests below rely on that
        // order.
        if (p.starts_with("PREFIX=(")) {
            std::string_view v = p.substr(8);
            std::size_t close = v.find(')');
            if (close != std::string_view::npos) {
                prefixModes_ = std::string(v.substr(0, close));
                prefixChars_ = std::string(v.substr(close + 1));
            }
        } else if (p.starts_with("CHANMODES=")) {
            std::string_view v = p.substr(10);
            std::vector<std::string> groups;
            std::size_t start = 0;
            // Runs one step past the end so that the last group is stored too. "b,k,l,imnt" gives
            // four groups, hence argModesAlways_ "bk" and argModesSet_ "l".
            for (std::size_t j = 0; j <= v.size(); ++j) {
                if (j == v.size() || v[j] == ',') {
                    groups.emplace_back(v.substr(start, j - start));
                    start = j + 1;
                }
            }
            if (groups.size() >= 3) {
                argModesAlways_ = groups[0] + groups[1];
                argModesSet_ = groups[2];
            }
        } else if (p.starts_with("CHANTYPES=")) {
            channelTypes_ = std::string(p.substr(10));
        } else if (p.starts_with("CASEMAPPING=")) {
            std::string_view v = p.substr(12);
            if (v == "ascii") {
                caseMapping_ = CaseMapping::Ascii;
            } else if (v == "rfc1459") {
                caseMapping_ = CaseMapping::Rfc1459;
            } else if (v == "strict-rfc1459") {
                caseMapping_ = CaseMapping::StrictRfc1459;
            }
        }
    }
}

void ServerFeatures::ReadMyInfo(const Message& m) {
    std::string version;
    for (char c : m.param(2)) {
        // Lower case lets the prefix tests below match however the server spells its name.
        version += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    listShowsModes_ = version.starts_with("inspircd") || version.starts_with("ircd-hybrid") ||
                      version.starts_with("hybrid");
}

std::string ServerFeatures::Fold(std::string_view name) const {
    std::string out(name);
    // rfc1459 takes [\]^ for the upper case of {|}~ (32 apart, as the letters are);
    // strict-rfc1459 leaves ^ and ~ apart.
    char last = caseMapping_ == CaseMapping::Rfc1459         ? '^'
                : caseMapping_ == CaseMapping::StrictRfc1459 ? ']'
                                                             : 'Z';
    for (char& c : out) {
        // Starting at 'A' and ending at last keeps the shift to one block: '[' (0x5B) becomes '{'
        // (0x7B), while under Ascii it stays as it is.
        if ((c >= 'A' && c <= 'Z') || (c > 'Z' && c <= last)) {
            c = char(c + ('a' - 'A'));
        }
    }
    return out;
}

bool ServerFeatures::IsChannel(std::string_view name) const {
    return !name.empty() && channelTypes_.find(name[0]) != std::string::npos;
}

// The views in the result point into entry, so the caller must keep that text alive while using
// them.
ServerFeatures::NamesEntry ServerFeatures::ReadNamesEntry(std::string_view entry) const {
    NamesEntry out;
    std::size_t opRank = prefixChars_.find('@');
    std::size_t i = 0;
    while (i < entry.size() && prefixChars_.find(entry[i]) != std::string::npos) {
        std::size_t rank = prefixChars_.find(entry[i]);
        // A lower index is a higher rank. With "~&@%+" opRank is 2, so '~', '&' and '@' set host,
        // but '%' at 3 does not. Several prefixes may stand in a row, and one that qualifies is
        // enough.
        if (opRank != std::string::npos && rank <= opRank) {
            out.host = true;
        }
        ++i;
    }
    std::string_view rest = entry.substr(i);
    std::size_t bang = rest.find('!');
    // Without a '!' bang is npos, and substr then takes the whole rest as the nickname.
    out.nick = rest.substr(0, bang);
    if (bang != std::string_view::npos) {
        std::size_t at = rest.find('@', bang);
        if (at != std::string_view::npos) {
            out.user = rest.substr(bang + 1, at - bang - 1);
        }
    }
    return out;
}

// Member modes and the first two CHANMODES groups take an argument both ways, the third group only
// when set: "+l 50" but plain "-l".
bool ServerFeatures::TakesArg(char mode, bool adding) const {
    if (prefixModes_.find(mode) != std::string::npos ||
        argModesAlways_.find(mode) != std::string::npos) {
        return true;
    }
    return adding && argModesSet_.find(mode) != std::string::npos;
}

// Each arg is a view into args, which must outlive the returned changes.
std::vector<ServerFeatures::ModeChange> ServerFeatures::Walk(
    std::string_view modes, const std::vector<std::string>& args) const {
    std::vector<ModeChange> changes;
    std::size_t next = 0;
    bool adding = true;
    std::size_t opRank = prefixModes_.find('o');
    for (char mode : modes) {
        if (mode == '+' || mode == '-') {
            adding = mode == '+';
            continue;
        }
        ModeChange change{ModeChange::Kind::Other, adding, mode, false, {}};
        // A key and a limit being set take theirs even where CHANMODES forgot them.
        bool takes = TakesArg(mode, adding) || mode == 'k' || (mode == 'l' && adding);
        // With "+ov-l" and {"ann", "bob"}, o takes "ann", v takes "bob" and l takes none. When
        // args run out the change is still listed, with an empty arg.
        if (takes && next < args.size()) {
            change.arg = args[next++];
        }
        std::size_t rank = prefixModes_.find(mode);
        if (rank != std::string::npos) {
            change.kind = ModeChange::Kind::Member;
            change.hostRank = opRank != std::string::npos && rank <= opRank;
        } else if (mode == 'k') {
            change.kind = ModeChange::Kind::Key;
        } else if (mode == 'l') {
            change.kind = ModeChange::Kind::Limit;
        }
        changes.push_back(change);
    }
    return changes;
}

}  // namespace chatpr::irc
