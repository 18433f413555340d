/*
 * Checks ChunkedFileReader, which reads a file in chunks of a chosen size. next hands out raw
 * chunks, and an empty chunk marks the end. nextLines hands out runs that end at a line feed; a
 * line longer than a chunk comes as pieces flagged lineGoesOn. rewind starts the reader over from
 * the beginning. Files are written with writeAtomically into a fresh ScratchFolder. Both open and
 * readWholeFile refuse anything that is not a regular file, and every error names the path and the
 * reason.
 */
#include "base/files/AtomicWrite.h"
#include "base/files/ChunkedFileReader.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavix::files {
namespace {

using tavix::testing::ScratchFolder;

// One run from nextLines, copied into its own string together with its lineGoesOn flag.
struct ReadRun {
    std::string text;
    bool lineGoesOn;
};

// Every run nextLines hands out, read with the given chunk size.
std::vector<ReadRun> linesRuns(const std::filesystem::path& file, size_t chunkBytes) {
    // The loop stops at an error or at an empty run, which marks the end of the file. An error
    // also counts as a test failure and ends the list early.
    auto reader = ChunkedFileReader::open(file, chunkBytes);
    EXPECT_TRUE(reader) << reader.error();
    std::vector<ReadRun> runs;
    for (;;) {
        auto run = reader->nextLines();
        EXPECT_TRUE(run) << run.error();
        if (!run || run->empty()) return runs;
        runs.push_back({std::string(run->text), run->lineGoesOn});
    }
}

struct LinesCase {
    const char* name;
    std::string text;
    size_t chunkBytes;
};

TEST(ChunkedFileReaderTest, LineRunsEndAtALineFeedAndTogetherGiveTheWholeFile) {
    const std::array<LinesCase, 7> cases{{
        {"lines shorter than a chunk", "ab\ncd\nef\n", 4},
        {"a line longer than several chunks", "shor\n" + std::string(37, 'x') + "\nend\n", 5},
        {"the last line longer than a chunk, without its line feed", "a\n" + std::string(23, 'y'), 4},
        {"the last line without its line feed", "one\ntwo\nthree", 3},
        {"blank lines", "\n\n\na\n\n", 2},
        {"one chunk holds it all", "one\ntwo\n", 1 << 20},
        {"an empty file", "", 8},
    }};
    // Each case gets its own folder. For every run: a piece flagged lineGoesOn holds no line feed,
    // and any other run ends in one unless it is the last run of a file without a final line feed.
    // No run exceeds two chunks, and all runs joined give the file back.
    for (const auto& [name, text, chunkBytes] : cases) {
        ScratchFolder folder;
        ASSERT_TRUE(writeAtomically(folder / "events.jsonl", text));
        const std::vector<ReadRun> runs = linesRuns(folder / "events.jsonl", chunkBytes);
        std::string joined;
        for (size_t i = 0; i < runs.size(); ++i) {
            const bool last = i + 1 == runs.size();
            const std::string& run = runs[i].text;
            if (runs[i].lineGoesOn) {
                EXPECT_EQ(run.find('\n'), std::string::npos) << name << ": a piece of one line, run " << i;
            } else {
                EXPECT_TRUE(run.ends_with('\n') || (last && !text.ends_with('\n'))) << name << ": run " << i;
            }
            // With 5-byte chunks, for instance, no run may pass 10 bytes, even inside the 37-byte
            // line.
            EXPECT_LE(run.size(), 2 * chunkBytes) << name << ": nothing held beyond two chunks, run " << i;
            joined += run;
        }
        EXPECT_EQ(joined, text) << name;
    }
}

TEST(ChunkedFileReaderTest, ChunksRewindAndReadAgain) {
    ScratchFolder folder;
    ASSERT_TRUE(writeAtomically(folder / "data", "0123456789"));
    auto reader = ChunkedFileReader::open(folder / "data", 4);
    ASSERT_TRUE(reader);
    // Ten bytes in 4-byte chunks come as 4, 4 and 2 bytes, followed by an empty chunk at the end.
    for (const char* expected : {"0123", "4567", "89", ""}) EXPECT_EQ(reader->next(), expected);
    ASSERT_TRUE(reader->rewind());
    const auto run = reader->nextLines();
    EXPECT_EQ(run->text, "0123") << "a rewound reader starts over";
    // After rewind, nextLines sees "0123" with no line feed in a 4-byte chunk, so it hands that
    // out as a piece flagged lineGoesOn.
    EXPECT_TRUE(run->lineGoesOn) << "a line longer than a chunk comes in pieces";
}

TEST(ChunkedFileReaderTest, FailuresNameTheFileAndTheReason) {
    ScratchFolder folder;
    auto missing = ChunkedFileReader::open(folder / "missing.jsonl");
    ASSERT_FALSE(missing);
    // The message is exact: "cannot open", the path, then the system's text for the error.
    EXPECT_EQ(missing.error(), "cannot open " + (folder / "missing.jsonl").string() + ": No such file or directory");

    // What is not a regular file is refused at once: a FIFO would wait for a writer, a device or a
    // folder never give a file's content.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A FIFO, the scratch folder itself and /dev/zero are each refused, by both open and
    // readWholeFile, with the same message.
    for (const std::filesystem::path& path : {folder / "fifo", folder.path(), std::filesystem::path("/dev/zero")}) {
        auto refused = ChunkedFileReader::open(path);
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error(), "cannot open " + path.string() + ": not a regular file");
        EXPECT_EQ(readWholeFile(path).error(), "cannot open " + path.string() + ": not a regular file");
    }
    // The link is made before its target exists; the target is written afterwards.
    std::filesystem::create_symlink(folder / "data", folder / "link");
    ASSERT_TRUE(writeAtomically(folder / "data", "0123456789"));
    EXPECT_EQ(readWholeFile(folder / "link"), "0123456789") << "a link to a regular file is read";

    EXPECT_EQ(readWholeFile(folder / "data", 10), "0123456789");
    // The second argument of readWholeFile is a byte limit. Ten bytes pass a limit of 10, and a
    // limit of 9 fails with the limit named in the message.
    EXPECT_EQ(readWholeFile(folder / "data", 9).error(),
              "cannot read " + (folder / "data").string() + ": larger than allowed (9 bytes)");
}

}  // namespace
}  // namespace tavix::files
