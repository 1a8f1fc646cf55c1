/*
 * Checks both directions of note handling: parts given to Add come out of the callback as joined
 * texts, and Cut splits a text into parts that carry their place either in tags or in a marker in
 * the body. The joining cases each get a fresh assembler, whose callback appends to a list in
 * order of delivery. The last step before comparing is a flush, so notes that lack parts are part
 * of the expected order too.
 */
#include "chatpr/client/NoteAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chatpr::client {
namespace {

struct Part {
    std::string sender;
    std::size_t index, count;
    bool continues;
    std::string text;
};

TEST(NoteAssembler, PartsJoinIntoNotesInTheirOrderWhateverOrderTheyCameIn) {
    struct Case {
        const char* what;
        std::vector<Part> parts;
        std::vector<std::string> notes;  // delivered, in order; the rest flushed at the end
    };
    const Case cases[] = {
        {"in order", {{"x", 1, 2, false, "a"}, {"x", 2, 2, false, "b"}}, {"a\r\nb"}},
        {"out of order",
         {{"x", 2, 3, false, "b"}, {"x", 3, 3, false, "c"}, {"x", 1, 3, false, "a"}},
         {"a\r\nb\r\nc"}},
        {"a long line in pieces", {{"x", 1, 2, false, "lo"}, {"x", 2, 2, true, "ng"}}, {"long"}},
        {"two senders apart",
         {{"x", 1, 2, false, "x1"},
          {"y", 1, 2, false, "y1"},
          {"y", 2, 2, false, "y2"},
          {"x", 2, 2, false, "x2"}},
         {"y1\r\ny2", "x1\r\nx2"}},
        {"a part again begins a new note",
         {{"x", 1, 2, false, "old"}, {"x", 1, 2, false, "new"}, {"x", 2, 2, false, "end"}},
         {"old\r\n", "new\r\nend"}},
        {"another count begins a new note",
         {{"x", 1, 2, false, "two"}, {"x", 1, 3, false, "three"}},
         {"two\r\n", "three\r\n\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        NoteAssembler notes(
            [&](const std::string&, const std::string& text) { got.push_back(text); });
        for (const auto& p : c.parts) {
            // The sender fills both of the first two arguments, so interleaved parts of x and y
            // have to be kept apart by it.
            notes.Add(p.sender, p.sender, "", irc::NotePart{p.index, p.count}, p.continues, p.text);
        }
        // Must come before the comparison, since a note that lacks parts is delivered here at the
        // latest. Each part that did not come leaves an empty line: part 1 of 3 alone gives
        // "three\r\n\r\n".
        notes.Flush(true);
        EXPECT_EQ(got, c.notes);
    }
}

TEST(NoteAssembler, ANoteIsCutWithTagsOrWithMarkers) {
    NoteAssembler notes([](const std::string&, const std::string&) {});
    auto tagged = notes.Cut("a\r\n\r\nb", 100, irc::WireEncoding::Utf8, true);
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[1].body, " ");  // an empty line still goes
    // Parts are numbered from 1, so the last of three ends in "/3/3".
    EXPECT_TRUE(tagged[2].tags[0].second.ends_with("/3/3"));
    auto marked = notes.Cut("a\r\nb", 100, irc::WireEncoding::Utf8, false);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].body, "[1/2] a");
    EXPECT_TRUE(marked[0].tags.empty());
    // A text that fits in one part gets no marker, though markers were asked for.
    auto one = notes.Cut("only", 100, irc::WireEncoding::Utf8, false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].body, "only");
    // A line longer than the budget continues in the parts after it.
    auto cut = notes.Cut(std::string(30, 'x'), 12, irc::WireEncoding::Utf8, true);
    // 30 bytes in pieces of at most 12 make 12 + 12 + 6.
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[0].tags.size(), 1u);
    // The first piece has its place tag alone; a following piece has the continuation tag behind
    // it, which tells the joiner to add no line break.
    EXPECT_EQ(cut[1].tags.back().first, kNoteContinuesTag);
}

}  // namespace
}  // namespace chatpr::client
