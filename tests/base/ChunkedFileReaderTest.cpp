#include "base/files/AtomicWrite.h"
#include "base/files/ChunkedFileReader.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tavix::files {
namespace {

using tavix::testing::ScratchFolder;

// Every run nextLines hands out, read with the given chunk size.
std::vector<std::string> linesRuns(const std::filesystem::path& file, size_t chunkBytes) {
    auto reader = ChunkedFileReader::open(file, chunkBytes);
    EXPECT_TRUE(reader) << reader.error();
    std::vector<std::string> runs;
    for (;;) {
        auto run = reader->nextLines();
        EXPECT_TRUE(run) << run.error();
        if (!run || run->empty()) return runs;
        runs.emplace_back(*run);
    }
}

struct LinesCase {
    const char* name;
    std::string text;
    size_t chunkBytes;
};

TEST(ChunkedFileReaderTest, LineRunsEndAtALineFeedAndTogetherGiveTheWholeFile) {
    const std::array<LinesCase, 6> cases{{
        {"lines shorter than a chunk", "ab\ncd\nef\n", 4},
        {"a line longer than several chunks", "short\n" + std::string(37, 'x') + "\nend\n", 5},
        {"the last line without its line feed", "one\ntwo\nthree", 3},
        {"blank lines", "\n\n\na\n\n", 2},
        {"one chunk holds it all", "one\ntwo\n", 1 << 20},
        {"an empty file", "", 8},
    }};
    for (const auto& [name, text, chunkBytes] : cases) {
        ScratchFolder folder;
        ASSERT_TRUE(writeAtomically(folder / "events.jsonl", text));
        const std::vector<std::string> runs = linesRuns(folder / "events.jsonl", chunkBytes);
        std::string joined;
        for (size_t i = 0; i < runs.size(); ++i) {
            const bool last = i + 1 == runs.size();
            EXPECT_TRUE(runs[i].ends_with('\n') || (last && !text.ends_with('\n'))) << name << ": run " << i;
            joined += runs[i];
        }
        EXPECT_EQ(joined, text) << name;
    }
}

TEST(ChunkedFileReaderTest, ChunksRewindAndReadAgain) {
    ScratchFolder folder;
    ASSERT_TRUE(writeAtomically(folder / "data", "0123456789"));
    auto reader = ChunkedFileReader::open(folder / "data", 4);
    ASSERT_TRUE(reader);
    for (const char* expected : {"0123", "4567", "89", ""}) EXPECT_EQ(reader->next(), expected);
    ASSERT_TRUE(reader->rewind());
    EXPECT_EQ(reader->nextLines(), "0123456789") << "a rewound reader starts over";
}

TEST(ChunkedFileReaderTest, FailuresNameTheFileAndTheReason) {
    ScratchFolder folder;
    auto missing = ChunkedFileReader::open(folder / "missing.jsonl");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "cannot open " + (folder / "missing.jsonl").string() + ": No such file or directory");

    auto aFolder = ChunkedFileReader::open(folder.path());
    ASSERT_TRUE(aFolder) << "a folder opens, its reading fails";
    auto read = aFolder->nextLines();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "cannot read " + folder.path().string() + ": Is a directory");
}

}  // namespace
}  // namespace tavix::files
