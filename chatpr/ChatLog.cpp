/*
 * Turns chat events into UTF-8 lines and appends them to one file per conversation and day. The
 * static builders only make text; Write stamps it with the time, finds or opens the file and
 * writes it out. Open descriptors are cached by safe name, and each belongs to the current server
 * folder, so changing folder or server closes them all. The first failure stops Write until
 * SetFolder or SetServer is called, and its message waits for TakeFailure.
 */
#include "chatpr/ChatLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Markers.h"
#include "platform/text/Controls.h"
#include "platform/text/Cp949.h"

namespace chatpr {

namespace {

constexpr std::size_t kMaxNameBytes = 200;
// The tail of a cut name is "~" and 16 hex digits, 17 bytes, so a cut name has at most 180 + 17 =
// 197 bytes and stays within kMaxNameBytes.
constexpr std::size_t kCutNameBytes = 180;

// Text in a line, as the history shows it: a peer's control bytes (terminal escapes) in
// caret form, so none reaches the file as it came.
std::string Utf8(std::string_view cp949) {
    return text::Cp949ToUtf8(text::ShowControls(cp949));
}

// Each line of the text with the same lead-in.
std::string EachLine(std::string_view lead, std::string_view cp949) {
    // The lead is UTF-8 already and the text is still CP949, so only the text is converted.
    // Splitting comes first, so the line breaks are gone before control bytes are put in caret
    // form.
    std::string out;
    for (std::string_view line : irc::SplitLines(cp949)) {
        if (!out.empty()) {
            out += '\n';
        }
        out += lead;
        out += Utf8(line);
    }
    return out;
}

std::string Quoted(std::string_view cp949) {
    return "'" + Utf8(cp949) + "'";
}

// 64-bit FNV-1a; the multiplication wraps by design. The value ends up in file names on disk, so
// it must be the same in every run, which std::hash does not promise.
std::uint64_t Fnv1a(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// write may take only part of the bytes, so the loop goes on with the rest, and a call interrupted
// by a signal is repeated. On false, errno still tells the caller why.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

ChatLog::ChatLog(std::filesystem::path folder, Clock clock)
    : folder_(std::move(folder)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

ChatLog::~ChatLog() {
    CloseAll();
}

// Clearing failed_ gives the new folder a fresh try. A failure message not yet taken stays for
// TakeFailure.
void ChatLog::SetFolder(std::filesystem::path folder) {
    CloseAll();
    folder_ = std::move(folder);
    failed_ = false;
}

void ChatLog::SetServer(std::string_view server) {
    CloseAll();
    server_ = SafeName(server);
    failed_ = false;
}

// For example, "a/b%" becomes "a%2Fb%25" and ".." becomes "%2E.", which is an ordinary name. Since
// "%" and "~" are escaped too, one in the result can only come from this function. Bytes of 0x80
// and above pass unchanged, so UTF-8 text stays readable.
std::string ChatLog::SafeName(std::string_view name) {
    if (name.empty()) {
        return "%";  // nothing else is a lone "%"
    }
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || c == '~' ||
            (i == 0 && c == '.')) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() <= kMaxNameBytes) {
        return out;
    }
    // Cut between characters (never after a UTF-8 lead byte or inside an escape).
    std::size_t cut = kCutNameBytes;
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte, so that a
    // character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    // An escape has three bytes, so the cut splits one only if its "%" is one or two bytes before.
    // With the cut at 180, a "%" at 179 moves it to 179 and one at 178 moves it to 178.
    if (cut >= 1 && out[cut - 1] == '%') {
        cut -= 1;
    } else if (cut >= 2 && out[cut - 2] == '%') {
        cut -= 2;
    }
    char hash[20];
    // The hash covers the whole escaped name, not the part kept, so a difference beyond the cut
    // still shows in the result.
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(out)));
    return out.substr(0, cut) + hash;
}

// The usual port depends on tls: 6697 is left out with it but written as "host:6697" without it.
std::string ChatLog::ServerName(std::string_view host, std::uint16_t port, bool tls) {
    std::string name(host);
    if (port != (tls ? 6697 : 6667)) {
        name += ":" + std::to_string(port);
    }
    return name;
}

void ChatLog::Write(std::string_view name, std::string_view lines) {
    if (!enabled() || failed_ || server_.empty()) {
        return;
    }
    // The clock is read once per call, so all lines of an entry carry the same time and it agrees
    // with the day that picks the file.
    const std::time_t now = std::chrono::system_clock::to_time_t(clock_());
    std::tm local{};
    ::localtime_r(&now, &local);
    char day[16];
    char time[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S ", &local);

    std::string entry;
    std::size_t start = 0;
    // With "<=", empty text still gives one stamped line, and text ending in a line break gives a
    // last line with only the time. "a\nb" has size 3: the pieces start at 0 and 2, then start
    // becomes 4 and the loop ends.
    while (start <= lines.size()) {
        std::size_t end = std::min(lines.find('\n', start), lines.size());
        entry += time;
        entry += lines.substr(start, end - start);
        entry += '\n';
        start = end + 1;
    }

    const std::string safe = SafeName(text::Cp949ToUtf8(name));
    auto it = files_.find(safe);
    // A descriptor opened on an earlier day is dropped here, so the first entry after midnight
    // opens a new file.
    if (it != files_.end() && it->second.day != day) {
        ::close(it->second.fd);
        files_.erase(it);
        it = files_.end();
    }
    if (it == files_.end()) {
        // Closing every file at the limit loses nothing: a conversation that speaks again has its
        // file reopened and appended to.
        if (files_.size() >= kMaxOpenFiles) {
            CloseAll();
        }
        const std::filesystem::path dir = folder_ / server_ / safe;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            Fail(dir, ec.value());
            return;
        }
        // Private conversations: only the user reads them, nor who they were with.
        for (const std::filesystem::path& d : {folder_, folder_ / server_, dir}) {
            std::filesystem::permissions(d, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
        }
        const std::filesystem::path file = dir / (std::string(day) + ".log");
        // O_APPEND continues a file already begun today. O_NOFOLLOW refuses a symbolic link in the
        // file's place, O_CLOEXEC keeps the descriptor out of programs started later, and 0600
        // limits a new file to its owner.
        int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            Fail(file, errno);
            return;
        }
        it = files_.emplace(safe, OpenFile{fd, day}).first;
    }
    if (!WriteAll(it->second.fd, entry)) {
        // The path is built from the map entry before Fail runs. Fail empties files_, so the
        // iterator must not be used afterwards.
        Fail(folder_ / server_ / safe / (it->second.day + ".log"), errno);
    }
}

void ChatLog::Close(std::string_view name) {
    // The name has to go through the same conversion as in Write, or the key would not match. A
    // name with no open file is ignored.
    auto it = files_.find(SafeName(text::Cp949ToUtf8(name)));
    if (it != files_.end()) {
        ::close(it->second.fd);
        files_.erase(it);
    }
}

void ChatLog::CloseAll() {
    for (auto& [name, file] : files_) {
        ::close(file.fd);
    }
    files_.clear();
}

// The error comes in as a value because closing the files may change errno before the message is
// built.
void ChatLog::Fail(const std::filesystem::path& where, int error) {
    failed_ = true;
    CloseAll();
    failure_ = text::Utf8ToCp949("대화 기록을 쓸 수 없습니다: " + where.string() + " (" +
                                 std::strerror(error) + ")");
}

std::optional<std::string> ChatLog::TakeFailure() {
    std::optional<std::string> f = std::move(failure_);
    // Moving from an optional leaves it holding a value, so without this reset the next call would
    // report a failure again.
    failure_.reset();
    return f;
}

// A text of two lines from "bob" gives two lines that each begin with "<bob> ", so every line in
// the log names its speaker.
std::string ChatLog::Said(std::string_view nick, std::string_view text) {
    // The colour a chat line begins with is shown, not written.
    text.remove_prefix(irc::ColourPrefixLength(text));
    return EachLine("<" + Utf8(nick) + "> ", text);
}

std::string ChatLog::Acted(std::string_view nick, std::string_view text) {
    text.remove_prefix(irc::ColourPrefixLength(text));
    return EachLine("* " + Utf8(nick) + " ", text);
}

std::string ChatLog::Noticed(std::string_view nick, std::string_view text) {
    return EachLine("-" + Utf8(nick) + "- ", text);
}

std::string ChatLog::Joined(std::string_view nick) {
    return Quoted(nick) + "님이 들어오셨습니다.";
}

std::string ChatLog::Left(std::string_view nick) {
    return Quoted(nick) + "님이 나가셨습니다.";
}

std::string ChatLog::Renamed(std::string_view oldNick, std::string_view newNick) {
    return Quoted(oldNick) + "님이 " + Quoted(newNick) + "(으)로 대화명을 변경했습니다.";
}

std::string ChatLog::Kicked(std::string_view nick, std::string_view reason) {
    if (reason.empty()) {
        return Quoted(nick) + "님은 추방당했습니다.";
    }
    // The reason stands inside a sentence, so it goes through JoinLines rather than EachLine,
    // which would repeat the lead-in.
    return Quoted(nick) + "님은 " + Quoted(irc::JoinLines(reason)) +
           "와 같은 사유로 추방당했습니다.";
}

std::string ChatLog::TopicChanged(std::string_view topic) {
    return "대화방 주제가 " + Quoted(irc::JoinLines(topic)) + "로 변경되었습니다.";
}

std::string ChatLog::NewHost(std::string_view nick) {
    return Quoted(nick) + "님이 새로운 방장이 되었습니다.";
}

// The notice is put before each line of the lost text, so no line of it can be read as delivered.
// The whisper and note forms below do the same and also name the recipient.
std::string ChatLog::NotSent(std::string_view text, bool written) {
    return EachLine(written ? "연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다: "
                            : "연결이 끊어져 보내지 못했습니다: ",
                    text);
}

std::string ChatLog::WhisperNotSent(std::string_view nick, std::string_view text, bool written) {
    return EachLine(written ? "연결이 끊어지기 전에 " + Quoted(nick) +
                                  "님께 보낸 귓속말이 전해졌는지 알 수 없습니다: "
                            : "연결이 끊어져 " + Quoted(nick) + "님께 귓속말을 보내지 못했습니다: ",
                    text);
}

std::string ChatLog::NoteNotSent(std::string_view nick, std::string_view text, bool written) {
    return EachLine(written ? "연결이 끊어지기 전에 " + Quoted(nick) +
                                  "님께 보낸 쪽지가 전해졌는지 알 수 없습니다: "
                            : "연결이 끊어져 " + Quoted(nick) + "님께 쪽지를 보내지 못했습니다: ",
                    text);
}

std::string ChatLog::ConnectionLost() {
    return "서버와의 연결이 끊어졌습니다.";
}

std::string ChatLog::Reconnected() {
    return "서버와의 연결이 끊어졌다가 다시 들어왔습니다.";
}

}  // namespace chatpr
