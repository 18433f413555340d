/*
 * Checks EventsFile. create() empties any file already at the path, and write() appends a batch
 * and reports whether it landed. Once close() is called, further writes fail. A file that cannot
 * be opened yields an error naming the file and the system's reason. A batch the disk takes only
 * in part is removed whole, and later batches still go in.
 */
#include "capture/EventsFile.h"

#include "base/files/AtomicWrite.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

namespace tavix {
namespace {

TEST(EventsFileTest, StartsEmptyAndAppends) {
    testing::ScratchFolder folder;
    // Earlier content, to show that create() truncates rather than appends.
    ASSERT_TRUE(files::writeAtomically(folder / "events.jsonl", "an earlier recording\n"));
    auto file = EventsFile::create(folder / "events.jsonl");
    ASSERT_TRUE(file.has_value()) << file.error();
    EXPECT_EQ(files::readWholeFile(folder / "events.jsonl"), "");
    ASSERT_TRUE(file->write("{\"t\":0,\"type\":\"move\"}\n"));
    ASSERT_TRUE(file->write("{\"t\":1,\"type\":\"move\"}\n"));
    file->close();
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(files::readWholeFile(folder / "events.jsonl"),
              "{\"t\":0,\"type\":\"move\"}\n{\"t\":1,\"type\":\"move\"}\n");
    // After close(), write() reports failure.
    EXPECT_FALSE(file->write("late\n"));
}

TEST(EventsFileTest, AFileThatCannotBeMadeSaysWhichAndWhy) {
    testing::ScratchFolder folder;
    const auto file = EventsFile::create(folder / "missing" / "events.jsonl");
    ASSERT_FALSE(file.has_value());
    // Only the file's last path component is named, followed by the system's error text.
    EXPECT_EQ(file.error(), "未能打开文件“events.jsonl”：No such file or directory");
}

TEST(EventsFileTest, ABatchThatDoesNotFitIsTakenBackWhole) {
    testing::ScratchFolder folder;
    auto file = EventsFile::create(folder / "events.jsonl");
    ASSERT_TRUE(file.has_value());
    // A disk that fills up part way through a batch: the size limit stops the write at 64 bytes.
    rlimit previous{};
    // Kept so that the limit can be restored as soon as the three writes are done.
    getrlimit(RLIMIT_FSIZE, &previous);
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // test process.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64;
    // 64 bytes: the first batch (41 bytes) fits, the second would reach 82 and stops part way, and
    // the third brings the file from 41 to 52 bytes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto first = file->write(std::string(40, 'a') + "\n");
    const auto second = file->write(std::string(40, 'b') + "\n");
    const auto third = file->write(std::string(10, 'c') + "\n");
    // Limit and handler are restored before close() and the reads, so they run without the limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third) << "later batches are still written";
    file->close();
    // None of the second batch's partly written bytes remain between the first and third batches.
    EXPECT_EQ(files::readWholeFile(folder / "events.jsonl"), std::string(40, 'a') + "\n" + std::string(10, 'c') + "\n");
}

}  // namespace
}  // namespace tavix
