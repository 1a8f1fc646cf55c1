/*
 * Matches server replies to the requests that caused them, by order and by counts. WHO requests
 * wait in a queue whose front is the one being answered; LIST requests are only counted, the
 * superseded ones being the oldest. A listing's end is held back while rooms still wait for their
 * modes, so ModesAsked, TakeRoom, ListEnded and TakeEndsDue work on the same state.
 */
#include "chatpr/Listings.h"

namespace chatpr {

namespace {

constexpr int kMaxModeQueries = 50;

}  // namespace

void Listings::Asked(WhoRequest who) {
    if (who.purpose == WhoRequest::Purpose::Listing) {
        // Older listings are marked, not removed: their replies still come, and dropping an entry
        // would match those replies to the wrong request.
        for (auto& older : whos_) {
            older.superseded = older.superseded || older.purpose == WhoRequest::Purpose::Listing;
        }
    }
    whos_.push_back(std::move(who));
}

std::optional<Listings::WhoRequest> Listings::TakeCurrent() {
    if (whos_.empty()) {
        return std::nullopt;
    }
    WhoRequest who = std::move(whos_.front());
    whos_.pop_front();
    return who;
}

bool Listings::FillRunning(const ChannelObject& ch) const {
    for (const auto& who : whos_) {
        if (who.purpose == WhoRequest::Purpose::Fill && who.channel.get() == &ch) {
            return true;
        }
    }
    return false;
}

void Listings::WaitForFill(automation::Ref<ChannelObject> ch, std::string nick) {
    userNamesAsked_.push_back({std::move(ch), std::move(nick)});
}

// Splits the waiting requests in two, keeping the order within each part; those of other channels
// go on waiting.
std::vector<Listings::UserNameAsked> Listings::TakeWaitingFor(const ChannelObject& ch) {
    std::vector<UserNameAsked> taken;
    std::vector<UserNameAsked> rest;
    for (auto& a : userNamesAsked_) {
        (a.channel.get() == &ch ? taken : rest).push_back(std::move(a));
    }
    userNamesAsked_ = std::move(rest);
    return taken;
}

// With one LIST unanswered, a second makes listsSuperseded_ 1 and listsAsked_ 2. The first end
// then only uses up the superseded count, and the second is owed to the control.
void Listings::ListAsked() {
    // The older listings' rooms still to come, or still waiting for their modes, and their
    // ends, are not told.
    listsSuperseded_ = listsAsked_;
    endsOwed_ = 0;
    roomsWaiting_.clear();
    roomsAsked_ = 0;
    ++listsAsked_;
}

bool Listings::MayAskModes() const {
    // Counts the queries sent since the latest ListAsked; a room that has been answered does not
    // give its place back.
    return roomsAsked_ < kMaxModeQueries;
}

void Listings::ModesAsked(const std::string& key, PendingRoom room) {
    ++roomsAsked_;
    roomsWaiting_[key] = std::move(room);
}

std::optional<Listings::PendingRoom> Listings::TakeRoom(const std::string& key) {
    auto it = roomsWaiting_.find(key);
    if (it == roomsWaiting_.end()) {
        return std::nullopt;
    }
    PendingRoom room = std::move(it->second);
    roomsWaiting_.erase(it);
    return room;
}

void Listings::ListEnded() {
    // An end that no request accounts for is ignored, which keeps the count from going below zero.
    if (listsAsked_ == 0) {
        return;
    }
    --listsAsked_;
    if (listsSuperseded_ > 0) {
        --listsSuperseded_;
    } else {
        ++endsOwed_;
    }
}

int Listings::TakeEndsDue() {
    // Nothing is due while a room waits, so this has to be asked again after TakeRoom as well as
    // after ListEnded.
    if (!roomsWaiting_.empty()) {
        return 0;
    }
    int due = endsOwed_;
    endsOwed_ = 0;
    return due;
}

void Listings::Clear() {
    whos_.clear();
    userNamesAsked_.clear();
    roomsWaiting_.clear();
    listsAsked_ = 0;
    listsSuperseded_ = 0;
    endsOwed_ = 0;
}

}  // namespace chatpr
