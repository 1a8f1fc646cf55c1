/*
 * Turns the text of a host script into ScriptCommand values, one line at a time, and collects an
 * error with its line number for each line it cannot read. ParseText cuts the text at newlines,
 * Split cuts a line into words, and ParseLine picks the verb from the first word and hands the
 * rest to ParseBody, which takes that verb's arguments. A Words object carries the reading
 * position through the helpers: each takes what it wants from the front, and ParseLine rejects
 * whatever is left. A helper that fails returns false with a message in *error.
 */
#include "host/ScriptParser.h"

#include <charconv>
#include <map>

namespace host {

namespace {

using Verb = ScriptCommand::Verb;
using Step = ScriptDialogStep;

// Checked before the seconds are turned into milliseconds: 3600 gives 3,600,000, which fits an
// int.
constexpr int kMaxTimeoutSeconds = 3600;

// Reads words off a line front to back; each Take says what it wanted when it fails.
class Words {
public:
    explicit Words(std::vector<ScriptWord> words) : m_words(std::move(words)) {}

    bool Empty() const { return m_next >= m_words.size(); }
    const ScriptWord* Peek() const { return Empty() ? nullptr : &m_words[m_next]; }
    // Keywords are matched through this, so a quoted "any", "none" or "timeout" is plain text and
    // not the keyword.
    bool PeekBare(std::string_view w) const {
        return Peek() != nullptr && !Peek()->quoted && Peek()->text == w;
    }
    // Does not check for the end; the caller must know that a word is left.
    ScriptWord Take() { return m_words[m_next++]; }
    std::vector<ScriptWord> Rest() {
        std::vector<ScriptWord> rest(m_words.begin() + static_cast<long>(m_next), m_words.end());
        m_next = m_words.size();
        return rest;
    }

    // Accepts a bare or a quoted word, even an empty quoted one, and drops the difference. Where
    // quoting matters, callers use Bare, Number or the ScriptWord itself.
    bool Text(std::string* out, const char* what, std::string* error) {
        if (Empty()) {
            *error = std::string("missing ") + what;
            return false;
        }
        *out = Take().text;
        return true;
    }
    bool Bare(std::string* out, const char* what, std::string* error) {
        if (Empty() || Peek()->quoted) {
            *error = std::string("missing ") + what;
            return false;
        }
        *out = Take().text;
        return true;
    }
    bool Number(int* out, const char* what, std::string* error) {
        // Empty() is tested first because Peek() is null at the end of the line. The word is not
        // consumed on failure, so the message can still quote it.
        if (Empty() || !ToInt(Peek()->text, out) || Peek()->quoted) {
            *error = std::string("expected ") + what + " (a number)" +
                     (Empty() ? std::string() : ", not \"" + Peek()->text + "\"");
            return false;
        }
        ++m_next;
        return true;
    }

    // The whole text has to be a decimal int: "12" and "-1" pass, while "12a", "+5", an empty text
    // and a value too large for int fail. *out is left alone on failure.
    static bool ToInt(const std::string& s, int* out) {
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
            return false;
        }
        *out = v;
        return true;
    }

private:
    std::vector<ScriptWord> m_words;
    std::size_t m_next = 0;
};

std::optional<ScriptView> ViewNamed(const std::string& name) {
    static const std::map<std::string, ScriptView> kViews = {
        {"channels", ScriptView::Channels}, {"channelmembers", ScriptView::ChannelMembers},
        {"users", ScriptView::Users},       {"members", ScriptView::Members},
        {"history", ScriptView::History},
    };
    auto it = kViews.find(name);
    return it == kViews.end() ? std::nullopt : std::optional(it->second);
}

bool TakeView(Words& w, bool listsOnly, ScriptView* view, std::string* error) {
    std::string name;
    // Both texts begin with "a " because the message for an unknown name drops the first two
    // characters to read on after "expected".
    const char* what = listsOnly ? "a list (channels, channelmembers, users, members)"
                                 : "a view (channels, channelmembers, users, members, history)";
    if (!w.Bare(&name, what, error)) {
        return false;
    }
    auto v = ViewNamed(name);
    // The history is a view but has no rows to click, so commands that need a list refuse it by
    // the same message as an unknown name.
    if (!v || (listsOnly && *v == ScriptView::History)) {
        *error = "unknown list \"" + name + "\"; expected " + std::string(what).substr(2);
        return false;
    }
    *view = *v;
    return true;
}

bool TakeRow(Words& w, ScriptRow* row, std::string* error) {
    if (w.Empty()) {
        *error = "missing a row (its index, or the text of its first column in quotes)";
        return false;
    }
    ScriptWord word = w.Take();
    int index = 0;
    // A bare 3 is the fourth row, counting from 0, while a quoted "3" looks for a row whose first
    // column reads 3. A bare word that is not a number is taken as text too, so quotes are needed
    // only for blanks or digits.
    if (!word.quoted && Words::ToInt(word.text, &index)) {
        if (index < 0) {
            *error = "a row index cannot be negative";
            return false;
        }
        row->index = index;
    } else {
        // The index stays at -1 here, so byText has to be looked at before index.
        row->byText = true;
        row->text = word.text;
    }
    return true;
}

// "timeout SECONDS" at the end of a wait.
bool TakeTimeout(Words& w, std::optional<int>* ms, std::string* error) {
    // The timeout is optional: without the keyword *ms stays unset and the call succeeds. Any
    // other word is left in place for ParseLine to reject.
    if (!w.PeekBare("timeout")) {
        return true;
    }
    w.Take();
    int seconds = 0;
    if (!w.Number(&seconds, "the seconds of the timeout", error)) {
        return false;
    }
    if (seconds < 0 || seconds > kMaxTimeoutSeconds) {
        *error = "a timeout is 0 to " + std::to_string(kMaxTimeoutSeconds) + " seconds";
        return false;
    }
    *ms = seconds * 1000;
    return true;
}

// Reads one step, its keyword and its arguments, and appends it to *steps only when it is
// complete. Words of the next step stay unread, which lets ParseBody call this in a loop.
bool ParseStep(Words& w, std::vector<Step>* steps, std::string* error) {
    std::string kind;
    if (!w.Bare(&kind, "a dialog step", error)) {
        return false;
    }
    Step s;
    if (kind == "ok" || kind == "cancel") {
        s.kind = Step::Kind::Click;
        // ok and cancel are short forms of click 1 and click 2 and give the same step, so whoever
        // carries out the steps needs no case for them.
        s.id = kind == "ok" ? 1 : 2;
    } else if (kind == "escape") {
        s.kind = Step::Kind::Escape;
    } else if (kind == "close") {
        s.kind = Step::Kind::CloseBox;
    } else if (kind == "type") {
        s.kind = Step::Kind::Type;
        if (!w.Number(&s.id, "the id of the edit to type into", error) ||
            !w.Text(&s.text, "the text to type", error)) {
            return false;
        }
    } else if (kind == "clear" || kind == "click") {
        s.kind = kind == "clear" ? Step::Kind::Clear : Step::Kind::Click;
        if (!w.Number(&s.id, "the id of a control", error)) {
            return false;
        }
    } else if (kind == "check") {
        s.kind = Step::Kind::Check;
        std::string state;
        if (!w.Number(&s.id, "the id of the box", error) || !w.Bare(&state, "on or off", error)) {
            return false;
        }
        if (state != "on" && state != "off") {
            *error = "check takes on or off, not \"" + state + "\"";
            return false;
        }
        s.on = state == "on";
    } else if (kind == "select") {
        s.kind = Step::Kind::Select;
        if (!w.Number(&s.id, "the id of a list", error) ||
            !w.Number(&s.index, "the index of an item", error)) {
            return false;
        }
    } else if (kind == "row" || kind == "dblrow") {
        s.kind = kind == "row" ? Step::Kind::Row : Step::Kind::DoubleRow;
        ScriptRow row;
        if (!w.Number(&s.id, "the id of a list", error) || !TakeRow(w, &row, error)) {
            return false;
        }
        // Copied whole from the row: for a row named by its text, index becomes -1 in place of the
        // step's default 0.
        s.index = row.index;
        s.byText = row.byText;
        s.text = row.text;
    } else if (kind == "read") {
        s.kind = Step::Kind::Read;
        if (!w.Number(&s.id, "the id of a control to read", error)) {
            return false;
        }
    } else {
        *error = "unknown dialog step \"" + kind +
                 "\" (type, clear, click, check, select, row, dblrow, read, ok, cancel, escape, "
                 "close)";
        return false;
    }
    steps->push_back(std::move(s));
    return true;
}

bool ParseWait(Words& w, ScriptCommand* c, std::string* error) {
    std::string what;
    if (!w.Bare(&what, "what to wait for", error)) {
        return false;
    }
    // View names are tried first, then the fixed words, and whatever remains is taken as an event
    // name. A control event called like one of these words could therefore not be waited for.
    if (auto view = ViewNamed(what)) {
        c->waitKind = ScriptWaitKind::View;
        c->view = *view;
        if (!w.Text(&c->text, "the text to wait for", error)) {
            return false;
        }
    } else if (what == "box" || what == "tab" || what == "status") {
        c->waitKind = what == "box"   ? ScriptWaitKind::Box
                      : what == "tab" ? ScriptWaitKind::Tab
                                      : ScriptWaitKind::Status;
        if (!w.Text(&c->text, "the text to wait for", error)) {
            return false;
        }
    } else if (what == "dialog") {
        c->waitKind = ScriptWaitKind::Dialog;
        if (!w.Number(&c->id, "the template id of the dialog", error)) {
            return false;
        }
    } else {
        // An event of the control, by its name, and the value it carries.
        c->waitKind = ScriptWaitKind::Event;
        // The name is not checked against a list of events. A misspelt keyword lands here as well
        // and shows up as a missing or wrong event value, as in wait boks "Hello".
        c->name = what;
        if (!w.Number(&c->number, "the event's value", error)) {
            return false;
        }
    }
    // Shared by all kinds of wait, since each has consumed exactly its own words by now.
    return TakeTimeout(w, &c->timeoutMs, error);
}

// Takes the arguments for c->verb, which ParseLine has set beforehand. Words beyond those a verb
// needs are not looked at here, with the exception of call, dialog and echo, which read to the end
// of the line.
bool ParseBody(Words& w, ScriptCommand* c, std::string* error) {
    switch (c->verb) {
        case Verb::Set:
            if (!w.Bare(&c->name, "the name of a property", error)) {
                return false;
            }
            if (w.Empty()) {
                *error = "missing the value to set";
                return false;
            }
            // The value is kept as a ScriptWord, so that a bare 1 and a quoted "1" can still be
            // told apart later. A value with blanks has to be quoted, or its second word is
            // refused as unexpected.
            c->values.push_back(w.Take());
            return true;
        case Verb::Get:
            return w.Bare(&c->name, "the name of a property", error);
        case Verb::Call:
            if (!w.Bare(&c->name, "the name of a method", error)) {
                return false;
            }
            // A method may have no arguments, so an empty rest is no error.
            c->values = w.Rest();
            return true;
        case Verb::Dialog: {
            if (w.PeekBare("any")) {
                w.Take();
                // -1 stands for any dialog.
                c->id = -1;
            } else if (!w.Number(&c->id, "the template id of the dialog, or any", error)) {
                return false;
            }
            // ParseStep consumes at least one word or fails, so the loop ends. For dialog 120 type
            // 121 "kim" ok it runs twice: a Type step for id 121, then a Click step for id 1.
            while (!w.Empty()) {
                if (!ParseStep(w, &c->steps, error)) {
                    return false;
                }
            }
            if (c->steps.empty()) {
                *error = "a dialog answer needs at least one step (ok, cancel, type ...)";
                return false;
            }
            return true;
        }
        case Verb::Menu:
            if (w.PeekBare("none")) {
                w.Take();
                c->id = 0;
                return true;
            }
            return w.Number(&c->id, "the id of the menu item, or none", error);
        case Verb::Click:
        case Verb::DoubleClick:
        case Verb::RightClick:
            // The order is that of the line: the view has to be taken before the row, and an error
            // in the view keeps the row from being read.
            return TakeView(w, true, &c->view, error) && TakeRow(w, &c->row, error);
        case Verb::Tab:
            // A tab is named like a row, by index or by text, and uses the same field.
            return TakeRow(w, &c->row, error);
        case Verb::Button:
            return w.Text(&c->name, "the label of a button", error);
        case Verb::Input:
            if (!w.Bare(&c->name, "a field (message, channelkey, userkey)", error)) {
                return false;
            }
            if (c->name != "message" && c->name != "channelkey" && c->name != "userkey") {
                *error = "unknown field \"" + c->name + "\"; expected message, channelkey, userkey";
                return false;
            }
            return w.Text(&c->text, "the text to type", error);
        case Verb::Filter:
            // path holds which list is meant, name the item and text the key; for this verb path
            // is not a file.
            if (!w.Bare(&c->path, "channels or users", error)) {
                return false;
            }
            if (c->path != "channels" && c->path != "users") {
                *error = "filter takes channels or users, not \"" + c->path + "\"";
                return false;
            }
            return w.Text(&c->name, "the item to filter by", error) &&
                   w.Text(&c->text, "the key", error);
        case Verb::Wait:
            return ParseWait(w, c, error);
        case Verb::Timeout: {
            int seconds = 0;
            if (!w.Number(&seconds, "the seconds", error)) {
                return false;
            }
            if (seconds < 0 || seconds > kMaxTimeoutSeconds) {
                *error = "a timeout is 0 to " + std::to_string(kMaxTimeoutSeconds) + " seconds";
                return false;
            }
            c->timeoutMs = seconds * 1000;
            return true;
        }
        case Verb::Dump:
            // The file is optional; path stays empty without one.
            if (!w.Empty()) {
                c->path = w.Take().text;
            }
            return true;
        case Verb::Screenshot:
            return w.Text(&c->path, "the file to write", error);
        case Verb::OnFail: {
            std::string what;
            if (!w.Bare(&what, "stop or continue", error)) {
                return false;
            }
            if (what != "stop" && what != "continue") {
                *error = "onfail takes stop or continue, not \"" + what + "\"";
                return false;
            }
            c->keepGoing = what == "continue";
            return true;
        }
        case Verb::Forget:
            return true;
        case Verb::Echo: {
            std::string joined;
            // Words are joined by one blank each, whatever stood between them, and quotes are
            // dropped: echo a   "b  c" gives a b  c. Blanks inside quotes survive.
            for (const ScriptWord& word : w.Rest()) {
                joined += (joined.empty() ? "" : " ") + word.text;
            }
            c->text = joined;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ScriptError::Describe() const {
    return "script:" + std::to_string(line) + ": " + message;
}

// Cuts one line into words and notes which were quoted. A blank or comment line gives an empty
// list, which is not an error; nullopt means a quoting mistake described in *error.
std::optional<std::vector<ScriptWord>> ScriptParser::Split(std::string_view line,
                                                           std::string* error) {
    std::vector<ScriptWord> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // "\r" counts as a blank, so scripts with "\r\n" line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Starts a comment only where a word could begin. In room#1 and inside quotes the sign is
        // an ordinary character.
        if (c == '#') {
            break;
        }
        ScriptWord word;
        if (c == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // \n and \t become a newline and a tab; after any other backslash the next
                // character stands for itself, which covers \" and \\. A backslash that ends the
                // line is kept as it is, and the text then counts as not closed.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    word.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    word.text += d;
                }
            }
            if (!closed) {
                *error = "a quoted text is not closed";
                return std::nullopt;
            }
            // Without this, "a"b would silently become two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                *error = "put a blank after the closing quote";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    *error = "a quote inside a word; quote the whole word";
                    return std::nullopt;
                }
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<ScriptCommand> ScriptParser::ParseLine(int number, std::string_view line,
                                                     std::string* error) {
    // nullopt has two meanings: with an empty *error the line held no command, otherwise it was
    // wrong. An old message left in *error would turn a blank line into a mistake.
    error->clear();
    auto split = Split(line, error);
    if (!split) {
        return std::nullopt;
    }
    if (split->empty()) {
        return std::nullopt;
    }
    static const std::map<std::string, Verb> kVerbs = {
        {"set", Verb::Set},
        {"get", Verb::Get},
        {"call", Verb::Call},
        {"dialog", Verb::Dialog},
        {"menu", Verb::Menu},
        {"click", Verb::Click},
        {"dblclick", Verb::DoubleClick},
        {"rclick", Verb::RightClick},
        {"tab", Verb::Tab},
        {"button", Verb::Button},
        {"input", Verb::Input},
        {"filter", Verb::Filter},
        {"wait", Verb::Wait},
        {"timeout", Verb::Timeout},
        {"dump", Verb::Dump},
        {"screenshot", Verb::Screenshot},
        {"echo", Verb::Echo},
        {"onfail", Verb::OnFail},
        {"forget", Verb::Forget},
    };
    Words w(std::move(*split));
    // The list is not empty at this point, as Take requires.
    ScriptWord first = w.Take();
    // A quoted first word is never a command, even if it spells one.
    auto verb = first.quoted ? kVerbs.end() : kVerbs.find(first.text);
    if (verb == kVerbs.end()) {
        *error = "unknown command \"" + first.text + "\"";
        return std::nullopt;
    }
    ScriptCommand c;
    c.line = number;
    c.source = std::string(line);
    c.verb = verb->second;
    if (!ParseBody(w, &c, error)) {
        *error = first.text + ": " + *error;
        return std::nullopt;
    }
    // Catches extra words for all verbs in one place, so forget now or a second value after set
    // fails instead of being ignored.
    if (!w.Empty()) {
        *error = first.text + ": unexpected \"" + w.Peek()->text + "\"";
        return std::nullopt;
    }
    return c;
}

// Goes on after a wrong line, so one pass reports all the mistakes. Commands from the good lines
// are returned beside the errors; the caller has to look at errors before running them.
ScriptParser::Result ScriptParser::ParseText(std::string_view text) {
    Result result;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Every line counts, blank and comment lines too, so that the numbers, from 1, match those
        // in an editor.
        ++number;
        std::string error;
        if (auto c = ParseLine(number, line, &error)) {
            result.commands.push_back(std::move(*c));
        } else if (!error.empty()) {
            result.errors.push_back({number, error});
        }
        // The last line needs no newline. A text that ends in one has an empty last line, which
        // adds nothing.
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace host
