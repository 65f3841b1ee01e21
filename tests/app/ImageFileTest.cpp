/*
 * Tests ReadImageFile and WriteImageFile on real files in a folder made fresh for each test. They
 * check which file sizes a read accepts and that a write leaves the image's exact bytes while
 * keeping any longer file's tail. They also check that a failed write leaves the old file and no
 * temporary file behind, and that each refusal gives a specific reason text. Some tests swap the
 * low-level write with SetAtomicWriteFunc or TFailingWriterScope, and some change folder and file
 * modes or run inside a TOrdinaryUserScope so that permissions decide the outcome.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/DBImage.h"
#include "app/SampleImage.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class ImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test's name, so tests running at the same time
    // never share files.
    dir = fs::temp_directory_path() / ("qj-imagefile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    BuildSampleImage(sample, 11, TSampleSize::Small);
  }
  // remove_all also runs after a failed test, so no folder is left behind.
  void TearDown() override { fs::remove_all(dir); }

  String PathOf(const char* name) const { return (dir / name).string(); }
  void WriteBytes(const String& path, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> ReadBytes(const String& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Copies the sample's Size bytes and then truncates or pads to size with the tail byte; for
  // example, size 1000 gives the sample's first 1000 bytes, and 0 gives an empty file.
  std::vector<uint8_t> SampleBytes(size_t size, uint8_t tail = 0x5A) const {
    std::vector<uint8_t> bytes(sample.Data(), sample.Data() + TDBImage::Size);
    bytes.resize(size, tail);
    return bytes;
  }

  fs::path dir;
  TDBImage sample;
};


TEST_F(ImageFileTest, ReadAcceptsFullOrLongerFilesOnly) {
  struct Case {
    size_t size;
    bool accepted;
  } cases[] = {{TDBImage::Size - 1, false}, {TDBImage::Size, true}, {TDBImage::Size + 1, true}, {0, false}};
  for (const Case& c : cases) {
    String path = PathOf("case.img");
    WriteBytes(path, SampleBytes(c.size));
    TDBImage image;
    image.SetU8(100, 0x77);
    // For a longer file, only its first Size bytes reach the image, so the 0x5A tail is ignored.
    EXPECT_EQ(ReadImageFile(path, image), c.accepted) << c.size;
    if (c.accepted)
      EXPECT_EQ(std::memcmp(image.Data(), sample.Data(), TDBImage::Size), 0) << c.size;
    else
      EXPECT_EQ(image.U8(100), 0x77) << "a refused file leaves the image as it was";
  }
  TDBImage image;
  EXPECT_FALSE(ReadImageFile(PathOf("missing.img"), image));
}

TEST_F(ImageFileTest, WriteCreatesExactImageOrKeepsALongerFilesTail) {
  String fresh = PathOf("new.img");
  ASSERT_TRUE(WriteImageFile(fresh, sample));
  EXPECT_EQ(ReadBytes(fresh), SampleBytes(TDBImage::Size));

  String longer = PathOf("longer.img");
  std::vector<uint8_t> old(TDBImage::Size + 300, 0x11);
  // Tail bytes hold i mod 256, so a tail that was shifted, cut or zeroed would not match.
  for (size_t i = TDBImage::Size; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i);
  WriteBytes(longer, old);
  ASSERT_TRUE(WriteImageFile(longer, sample));
  std::vector<uint8_t> written = ReadBytes(longer);
  ASSERT_EQ(written.size(), old.size());
  EXPECT_EQ(std::memcmp(written.data(), sample.Data(), TDBImage::Size), 0);
  EXPECT_TRUE(std::equal(old.begin() + TDBImage::Size, old.end(), written.begin() + TDBImage::Size));
}

TEST_F(ImageFileTest, FailedWriteLeavesTheOldFileUntouched) {
  String path = PathOf("keep.img");
  std::vector<uint8_t> old(TDBImage::Size, 0x42);
  WriteBytes(path, old);
  size_t calls = 0;
  // SetAtomicWriteFunc returns the previous function, which is put back right after the write so
  // the fake cannot reach later tests.
  TFileWriteFunc previous = SetAtomicWriteFunc([&calls](int, const void*, size_t count) -> long {
    if (++calls > 1) {  // the first chunk lands, then the disk fills up
      errno = ENOSPC;
      return -1;
    }
    // The first call writes only half the bytes, so the writer has to call again, and that call
    // fails with ENOSPC.
    return static_cast<long>(count / 2);
  });
  bool ok = WriteImageFile(path, sample);
  SetAtomicWriteFunc(previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes(path), old);
  // Only keep.img remains in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "no temporary file left";
}

TEST_F(ImageFileTest, UnwritableFolderReportsFailure) {
  // Missing parent folders are not created, so the save fails.
  EXPECT_FALSE(WriteImageFile(PathOf("no/such/folder/x.img"), sample));
}

// ------------------------------------------------------------------ why a read or write fails

TEST_F(ImageFileTest, RefusedReadsSayWhy) {
  const String missing = PathOf("missing.img");
  const String shortFile = PathOf("short.img");
  // Only the first 1000 bytes of the sample are written; the reason names that size and the size
  // an image needs.
  WriteBytes(shortFile, SampleBytes(1000));
  const String folder = PathOf("folder.img");
  // A folder with the image's name opens as a file would, but the read must still be refused.
  fs::create_directory(folder);
  struct Case {
    String Name;
    String Reason;
  } cases[] = {
      {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
      {shortFile, "Cannot read file \"" + shortFile + "\". It holds 1000 bytes; an image has 690520"},
      {folder, "Cannot open file \"" + folder + "\". Is a directory"},
      {"", "Cannot open file \"\". No such file or directory"},
  };
  for (const Case& c : cases) {
    TDBImage image;
    image.SetU8(100, 0x77);
    String reason;
    EXPECT_FALSE(ReadImageFile(c.Name, image, &reason)) << c.Name;
    EXPECT_EQ(reason, c.Reason);
    EXPECT_EQ(image.U8(100), 0x77) << "a refused file leaves the image as it was";
  }
}

// A pipe nobody writes to would hold a blocking open forever: it is refused at once. Should the
// read wait anyway, a writer opened here releases it, so that the test fails instead of hanging.
TEST_F(ImageFileTest, PipeIsRefusedWithoutWaitingForAWriter) {
  const String pipe = PathOf("pipe.img");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  TDBImage image;
  String reason;
  // The read runs on another thread, so a blocking open there cannot hang the test thread.
  auto read = std::async(std::launch::async, [&] { return ReadImageFile(pipe, image, &reason); });
  const bool answered = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Opening the FIFO for writing without blocking succeeds while a reader waits in open, and that
  // wakes the reader.
  if (!answered) ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
  EXPECT_TRUE(answered) << "the read waited for a writer";
  // get() waits for the read to finish, which the writer opened above makes sure happens.
  EXPECT_FALSE(read.get());
  EXPECT_EQ(reason, "Cannot open file \"" + pipe + "\". Not a regular file");
}

TEST_F(ImageFileTest, UnreadableFileSaysPermissionDenied) {
  const String path = PathOf("secret.img");
  WriteBytes(path, SampleBytes(TDBImage::Size));
  ::chmod(path.c_str(), 0);
  ::chmod(dir.c_str(), 0777);
  TOrdinaryUserScope user;
  ASSERT_TRUE(user.Ok());
  TDBImage image;
  String reason;
  EXPECT_FALSE(ReadImageFile(path, image, &reason));
  EXPECT_EQ(reason, "Cannot open file \"" + path + "\". Permission denied");
}

// The folder lets anyone replace its files, but the file's own mode says it is not to change.
TEST_F(ImageFileTest, ReadOnlyFileIsNeverReplaced) {
  const String path = PathOf("locked.img");
  const std::vector<uint8_t> old(TDBImage::Size, 0x42);
  WriteBytes(path, old);
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  String reason;
  EXPECT_FALSE(WriteImageFile(path, sample, &reason));
  EXPECT_EQ(reason, "Cannot write file \"" + path + "\". The file is read-only");
  EXPECT_EQ(ReadBytes(path), old);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask keeps the permission and special bits; still 0444 means the file was not replaced by
  // one with another mode.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "no temporary file left";
}

// One's own writable image in a folder that takes no new files: the safe save cannot place its
// temporary file, says so, and the image keeps every byte.
TEST_F(ImageFileTest, WritableImageInAFolderThatRefusesNewFilesIsKept) {
  const String path = PathOf("own.img");
  const std::vector<uint8_t> old(TDBImage::Size, 0x42);
  WriteBytes(path, old);
  ::chmod(path.c_str(), 0644);
  // As root the file is handed to the scope's user, so inside the scope the image is that user's
  // own writable file.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), TOrdinaryUserScope::kNobody, TOrdinaryUserScope::kNoGroup), 0);
  }
  ::chmod(dir.c_str(), 0555);
  String reason;
  {
    TOrdinaryUserScope user;
    ASSERT_TRUE(user.Ok()) << "the folder's permissions must apply to the save";
    ASSERT_EQ(::access(path.c_str(), W_OK), 0) << "the image itself is writable";
    EXPECT_FALSE(WriteImageFile(path, sample, &reason));
  }
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(reason, "Cannot write file \"" + path +
                        "\". Its folder refuses the temporary file the new content goes to first (Permission denied); "
                        "the file is unchanged");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "no temporary file left";
}

TEST_F(ImageFileTest, FullDiskSaysSo) {
  const String path = PathOf("full.img");
  String reason;
  {
    TFailingWriterScope failing(1000);
    // Inside the scope, writes fail with the no-space error that the reason reports.
    EXPECT_FALSE(WriteImageFile(path, sample, &reason));
  }
  EXPECT_EQ(reason, "Cannot write file \"" + path + "\". No space left on device");
  // A failed save to a new path leaves no file at all.
  EXPECT_FALSE(fs::exists(path));
}

// In a folder like /tmp (sticky, writable by all) only a file's owner may replace it.
TEST_F(ImageFileTest, AnotherUsersFileInAStickyFolderSaysNotPermitted) {
  const String path = PathOf("theirs.img");
  const std::vector<uint8_t> old(TDBImage::Size, 0x42);
  WriteBytes(path, old);
  ::chmod(path.c_str(), 0666);
  ::chmod(dir.c_str(), 01777);
  String reason;
  {
    TOrdinaryUserScope user;
    if (!user.OwnsNoTestFiles()) GTEST_SKIP() << "needs a file of another user, which only root can make";
    EXPECT_FALSE(WriteImageFile(path, sample, &reason));
  }
  EXPECT_EQ(reason, "Cannot write file \"" + path + "\". Operation not permitted");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "no temporary file left";
}

}  // namespace
