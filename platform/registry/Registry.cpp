/*
 * Locates the per-user database file, opens it and sends every change through one transaction
 * routine. Write begins a transaction, lends the caller a RegistryWriter on the same connection,
 * then commits or rolls back; the single-write methods just pass it a small body. Reads go through
 * the inherited RegistryReader, which points at the Database that owned_ keeps alive.
 */
#include "platform/registry/Registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/registry/Database.h"
#include "platform/registry/Statement.h"

namespace registry {

namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // Holds the strings that entry points to, so pw_dir must be copied into the returned path
    // before this goes out of scope.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    throw RegistryError("~/.local/share/confab/registry.db",
                        "cannot find the home folder (HOME is not set)");
}

}  // namespace

std::filesystem::path Registry::DefaultPath() {
    // Taken as given, even when relative; an empty value counts as unset.
    if (const char* file = std::getenv("CONFAB_REGISTRY"); file && *file) {
        return file;
    }
    std::filesystem::path data;
    // Relative values are to be ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        data = xdg;
    } else {
        data = HomeFolder() / ".local" / "share";
    }
    return data / "confab" / "registry.db";
}

Registry::Registry() : Registry(DefaultPath()) {}

std::shared_ptr<Registry> Registry::Shared() {
    static std::mutex lock;
    static std::shared_ptr<Registry> shared;
    // Device and inode of the file behind shared, compared on each call to notice that the same
    // path now names another file.
    static struct stat opened {};
    const std::lock_guard<std::mutex> guard(lock);
    const std::filesystem::path path = std::filesystem::absolute(DefaultPath());
    struct stat now {};
    const bool same = shared && shared->file() == path && ::stat(path.c_str(), &now) == 0 &&
                      now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
    if (!same) {
        // Callers still holding the old pointer keep that registry open. If opening throws, shared
        // stays empty and the next call tries again.
        shared.reset();
        // Opening comes before the stat because it may create the file.
        auto fresh = std::make_shared<Registry>(path);
        ::stat(path.c_str(), &opened);
        shared = std::move(fresh);
    }
    return shared;
}

Registry::Registry(const std::filesystem::path& file)
    : Registry(std::make_unique<Database>(file)) {}

// The reader keeps a pointer to the database, which stays put while owned_ moves.
Registry::Registry(std::unique_ptr<Database> db) : RegistryReader(*db), owned_(std::move(db)) {}

// Defaulted here, where Database is a complete type, as unique_ptr needs that to delete it.
Registry::~Registry() = default;
Registry::Registry(Registry&&) noexcept = default;
Registry& Registry::operator=(Registry&&) noexcept = default;

const std::filesystem::path& Registry::file() const {
    return owned_->file();
}

void Registry::Write(const std::function<void(RegistryWriter&)>& body) {
    // The single-write methods land here too, so calling one on the registry from inside a body
    // throws.
    if (owned_->InTransaction()) {
        throw std::logic_error("Registry::Write called inside a write; use its writer");
    }
    // Outside the try: when this fails there is no transaction to roll back.
    owned_->Begin();
    try {
        RegistryWriter writer(*owned_);
        body(writer);
        // Inside the try, so a failed commit is rolled back as well.
        owned_->Commit();
    } catch (...) {
        owned_->Rollback();
        throw;
    }
}

void Registry::CreateKey(std::string_view key) {
    Write([&](RegistryWriter& w) { w.CreateKey(key); });
}

void Registry::SetValue(std::string_view key, std::string_view name, const RegistryValue& value) {
    Write([&](RegistryWriter& w) { w.SetValue(key, name, value); });
}

void Registry::SetString(std::string_view key, std::string_view name, std::string_view text) {
    Write([&](RegistryWriter& w) { w.SetString(key, name, text); });
}

void Registry::SetInteger(std::string_view key, std::string_view name, std::uint32_t number) {
    Write([&](RegistryWriter& w) { w.SetInteger(key, name, number); });
}

bool Registry::DeleteValue(std::string_view key, std::string_view name) {
    bool deleted = false;
    Write([&](RegistryWriter& w) { deleted = w.DeleteValue(key, name); });
    // Reached only after the commit; a failure leaves by exception instead.
    return deleted;
}

bool Registry::DeleteKey(std::string_view key) {
    bool deleted = false;
    Write([&](RegistryWriter& w) { deleted = w.DeleteKey(key); });
    return deleted;
}

std::vector<std::string> Registry::IntegrityCheck() {
    std::vector<std::string> rows;
    Statement stmt(*owned_, "PRAGMA integrity_check");
    while (stmt.Step()) {
        rows.push_back(stmt.Text(0));
    }
    return rows;
}

}  // namespace registry
