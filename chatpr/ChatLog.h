// The conversation logs on disk: each room, and each private conversation (whispers and
// notes with one user), in FOLDER/SERVER/NAME/YYYY-MM-DD.log, UTF-8, every line beginning
// with the local time ("14:03:21 <김철수> 안녕하세요"). Each call is one write(2) to a file
// opened for appending, so what was written stays on disk however the process ends.
//
// Names become file names that are safe and never shared (SafeName), so no room or nickname
// a server sends can reach outside the folder or into another conversation's file.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace chatpr {

class ChatLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // folder empty: nothing is written.
    explicit ChatLog(std::filesystem::path folder = {}, Clock clock = {});
    ~ChatLog();
    ChatLog(const ChatLog&) = delete;
    ChatLog& operator=(const ChatLog&) = delete;

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }
    // Where the logs go from now on (empty: nowhere); closes the files open elsewhere.
    void SetFolder(std::filesystem::path folder);
    // The server whose conversations follow (UTF-8, "host" or "host:port"); closes the files
    // of the one before.
    void SetServer(std::string_view server);

    // Lines of text (UTF-8, "\n" between them), each with the time in front, in the file of
    // today for that room or nickname (CP949, as the server compares it).
    void Write(std::string_view name, std::string_view lines);
    // The room or conversation is over for now: its file closes.
    void Close(std::string_view name);
    void CloseAll();

    // The first failure to write since the last call (CP949, for the user), if any. A folder
    // that failed is not tried again until the server changes.
    std::optional<std::string> TakeFailure();

    // One file name for any name (UTF-8): bytes a file name cannot hold or that would make
    // it special ("/", controls, a leading "."), and "%" and "~" themselves, are written as
    // %XX; a result past 200 bytes is cut at a character and ends in "~" and a hash of the
    // whole. Different names never give the same file name.
    static std::string SafeName(std::string_view name);
    // The folder of a server: "host", with ":port" unless the port is the usual one.
    static std::string ServerName(std::string_view host, std::uint16_t port, bool tls);

    // The lines, in the words the room's history uses, control bytes in caret form as it
    // shows them. Arguments CP949, result UTF-8.
    static std::string Said(std::string_view nick, std::string_view text);
    static std::string Acted(std::string_view nick, std::string_view text);
    static std::string Noticed(std::string_view nick, std::string_view text);
    static std::string Joined(std::string_view nick);
    static std::string Left(std::string_view nick);
    static std::string Renamed(std::string_view oldNick, std::string_view newNick);
    static std::string Kicked(std::string_view nick, std::string_view reason);
    static std::string TopicChanged(std::string_view topic);
    static std::string NewHost(std::string_view nick);
    // What the user said, whispered or wrote that the connection lost, after it was written
    // as said (a log is only ever appended to); written: it went out, but the server never
    // confirmed it, so it may have arrived.
    static std::string NotSent(std::string_view text, bool written);
    static std::string WhisperNotSent(std::string_view nick, std::string_view text, bool written);
    static std::string NoteNotSent(std::string_view nick, std::string_view text, bool written);
    // A room kept through a lost connection, and entered again.
    static std::string ConnectionLost();
    static std::string Reconnected();

private:
    struct OpenFile {
        int fd = -1;
        std::string day;
    };
    static constexpr std::size_t kMaxOpenFiles = 32;

    void Fail(const std::filesystem::path& where, int error);

    std::filesystem::path folder_;
    Clock clock_;
    std::string server_;
    std::unordered_map<std::string, OpenFile> files_;  // by safe name
    bool failed_ = false;
    std::optional<std::string> failure_;
};

}  // namespace chatpr
