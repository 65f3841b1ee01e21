/*
 * Checks the name helpers, existence, folder creation, rename and delete, and above all
 * WriteFileAtomically, each test in a fresh TTempFolder. The atomic-write tests read the target
 * back and count the folder's entries, so a leftover temporary file shows as a second entry.
 * Failures come from swapping the writer through TFailingWriterScope or SetAtomicWriteFunc, and
 * other users' files from TOrdinaryUserScope. Tests that kill the process run the killing part
 * inside EXPECT_EXIT, so only the death-test child dies and the parent then inspects the file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <optional>

#include "FileTestSupport.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"

namespace {

TEST(FileNames, PartsOfAName) {
  struct Case {
    String Name, Path, Dir, FileName, Ext;
  };
  // The extension runs from the last dot of the name part: ".bashrc" is all extension, "name."
  // gives ".", and a dot in a folder part, as in "dir.d/file", counts for nothing; "a//b" keeps
  // both slashes in its folder.
  const Case cases[] = {
      {"/home/u/file.txt", "/home/u/", "/home/u", "file.txt", ".txt"},
      {"file.tar.gz", "", "", "file.tar.gz", ".gz"},
      {"/file", "/", "/", "file", ""},
      {"dir.d/file", "dir.d/", "dir.d", "file", ""},
      {"dir/", "dir/", "dir", "", ""},
      {"a//b", "a//", "a//", "b", ""},
      {"name.", "", "", "name.", "."},
      {".bashrc", "", "", ".bashrc", ".bashrc"},
      {"", "", "", "", ""},
  };
  // Each expectation streams the case's name, so a failure tells which row broke.
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << c.Name;
    EXPECT_EQ(ExtractFileDir(c.Name), c.Dir) << c.Name;
    EXPECT_EQ(ExtractFileName(c.Name), c.FileName) << c.Name;
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << c.Name;
  }
}

TEST(FileNames, ChangeFileExtAndTrailingDelimiters) {
  // An empty extension drops only the last one ("b.tar.gz" becomes "b.tar"), and a dot in a folder
  // name is never taken for one.
  EXPECT_EQ(ChangeFileExt("/a/b.txt", ".ini"), "/a/b.ini");
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".ini"), "/a.d/b.ini");
  EXPECT_EQ(ChangeFileExt("b.tar.gz", ""), "b.tar");
  EXPECT_EQ(ChangeFileExt("", ".x"), ".x");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  // Adding a delimiter to "" gives "/" while removing it from "/" gives "", so the two calls do
  // not undo each other at the root.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "");
}

TEST(FileNames, NamesWithCodePageCharactersReachTheOsAsUtf8) {
  TTempFolder folder;
  // The name is built from code page bytes; reading it back under its UTF-8 bytes shows the
  // conversion happened before the name reached the system.
  const String name = folder.File("caf\xE9.txt");  // "café" in Windows-1252
  WriteFileAtomically(name, "x", 1);
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(ReadWholeFile(folder.File("caf\xC3\xA9.txt")), "x");
}

TEST(Environment, ReadsVariables) {
  TEnvScope scope("QJ_TEST_VARIABLE", "value 1");
  EXPECT_EQ(GetEnvironmentVariable("QJ_TEST_VARIABLE"), "value 1");
  // An unset variable reads as an empty string.
  EXPECT_EQ(GetEnvironmentVariable("QJ_TEST_VARIABLE_THAT_IS_NOT_SET"), "");
}

class FileSystem : public testing::Test {
 protected:
  // gtest builds the fixture anew for each test, so every test gets its own empty folder, removed
  // with it.
  TTempFolder FFolder;
};

TEST_F(FileSystem, ExistenceOfFilesAndFolders) {
  WriteWholeFile(FFolder.File("f"), "");
  EXPECT_TRUE(FileExists(FFolder.File("f")));
  EXPECT_FALSE(DirectoryExists(FFolder.File("f")));
  EXPECT_TRUE(DirectoryExists(FFolder.Path()));
  EXPECT_FALSE(FileExists(FFolder.Path()));
  EXPECT_FALSE(FileExists(FFolder.File("none")));
  // An empty name is neither a file nor a folder.
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(FileSystem, ForceDirectoriesCreatesEveryLevel) {
  // A trailing delimiter is accepted, an existing path still counts as success, and a regular file
  // in the way makes it fail.
  EXPECT_TRUE(ForceDirectories(FFolder.File("a/b/c/")));
  EXPECT_TRUE(DirectoryExists(FFolder.File("a/b/c")));
  EXPECT_TRUE(ForceDirectories(FFolder.File("a/b")));
  WriteWholeFile(FFolder.File("file"), "");
  EXPECT_FALSE(ForceDirectories(FFolder.File("file/sub")));
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_TRUE(ForceDirectories("/"));
}

TEST_F(FileSystem, DeleteAndRename) {
  WriteWholeFile(FFolder.File("a"), "A");
  WriteWholeFile(FFolder.File("b"), "B");
  // The refused rename must leave the existing target's content untouched, which the next read
  // checks.
  EXPECT_FALSE(RenameFile(FFolder.File("a"), FFolder.File("b")));  // never replaces
  EXPECT_EQ(ReadWholeFile(FFolder.File("b")), "B");
  EXPECT_TRUE(RenameFile(FFolder.File("a"), FFolder.File("c")));
  EXPECT_EQ(ReadWholeFile(FFolder.File("c")), "A");
  EXPECT_FALSE(RenameFile(FFolder.File("missing"), FFolder.File("d")));
  EXPECT_TRUE(DeleteFile(FFolder.File("c")));
  EXPECT_FALSE(DeleteFile(FFolder.File("c")));
  // DeleteFile fails on a name already gone and on a folder.
  EXPECT_FALSE(DeleteFile(FFolder.Path()));
}

// ---------------------------------------------------------------------------------------------
// WriteFileAtomically

class AtomicWrite : public testing::Test {
 protected:
  // The folder is otherwise empty, so an entry count of one means only the target is there.
  String Target() const { return FFolder.File("data.bin"); }
  TTempFolder FFolder;
};

TEST_F(AtomicWrite, CreatesAndReplacesFiles) {
  WriteFileAtomically(Target(), "first", 5);
  EXPECT_EQ(ReadWholeFile(Target()), "first");
  WriteFileAtomically(Target(), "2nd", 3);
  EXPECT_EQ(ReadWholeFile(Target()), "2nd");
  // Zero bytes still replace the old content instead of being skipped.
  WriteFileAtomically(Target(), "", 0);
  EXPECT_EQ(ReadWholeFile(Target()), "");
  EXPECT_EQ(FFolder.EntryCount(), 1u);  // no temporary file left
}

TEST_F(AtomicWrite, KeepsThePermissionsOfTheOldFile) {
  WriteWholeFile(Target(), "old");
  ::chmod(Target().c_str(), 0640);
  WriteFileAtomically(Target(), "new", 3);
  struct stat st;
  ASSERT_EQ(::stat(Target().c_str(), &st), 0);
  // The mask 07777 also takes in the setuid, setgid and sticky bits, so none may be added by the
  // replacement.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A folder that allows replacing its files does not overrule the file's own permissions.
TEST_F(AtomicWrite, RefusesToReplaceAFileItMayNotWrite) {
  WriteWholeFile(Target(), "old");
  ::chmod(FFolder.Path().c_str(), 0777);
  // The folder is opened to everyone, so only the file's mode can refuse the write; the first case
  // runs as whoever runs the test, root included, and must be refused by the mode alone.
  struct Case {
    const char* Name;
    mode_t Mode;
    bool AsOrdinaryUser;
  } cases[] = {{"no write permission for anyone", 0444, false},
               {"writable by its owner only, written by another user", 0644, true}};
  for (const Case& c : cases) {
    ::chmod(Target().c_str(), c.Mode);
    // Held in an optional so the switch back can happen before the checks, which then run with the
    // test's own rights.
    std::optional<TOrdinaryUserScope> user;
    if (c.AsOrdinaryUser) {
      user.emplace();
      // When the test does not run as root it cannot make a file belong to another user, so the
      // case is skipped with its checks.
      if (!user->OwnsNoTestFiles()) continue;  // only root can make another user's file
    }
    try {
      WriteFileAtomically(Target(), "new", 3);
      ADD_FAILURE() << c.Name;
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + Target() + "\". The file is read-only") << c.Name;
    }
    // Back to the test's own user before reading the file and before the next case's chmod.
    user.reset();
    EXPECT_EQ(ReadWholeFile(Target()), "old") << c.Name;
    EXPECT_EQ(FFolder.EntryCount(), 1u) << c.Name;
  }
}

// The file is the writer's own and writable; only the folder refuses a new file beside it. The
// writer says so and the file stays as it was: no write in place, which a crash could tear.
TEST_F(AtomicWrite, AFolderThatRefusesNewFilesKeepsAWritableFileAndSaysWhy) {
  // Under root the file is handed to nobody, so that after the switch the writer owns it and may
  // write it; the folder is then made read-only, refusing only the new temporary file.
  WriteWholeFile(Target(), "old");
  ::chmod(Target().c_str(), 0644);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Target().c_str(), TOrdinaryUserScope::kNobody, TOrdinaryUserScope::kNoGroup), 0);
  }
  ::chmod(FFolder.Path().c_str(), 0555);
  {
    TOrdinaryUserScope user;
    // Ok is false when root could not switch, in which case root would pass the folder's
    // permissions and nothing would be tested.
    ASSERT_TRUE(user.Ok()) << "the folder's permissions must apply to the writer";
    try {
      WriteFileAtomically(Target(), "new", 3);
      ADD_FAILURE() << "the write went through";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + Target() +
                                 "\". Its folder refuses the temporary file the new content goes to first "
                                 "(Permission denied); the file is unchanged");
    }
  }
  ::chmod(FFolder.Path().c_str(), 0700);
  // The folder was made writable again first, so the checks and the fixture's removal can reach
  // it.
  EXPECT_EQ(ReadWholeFile(Target()), "old");
  EXPECT_EQ(FFolder.EntryCount(), 1u);
}

TEST_F(AtomicWrite, KeepsTheTailOfTheOldFileWhenAsked) {
  WriteWholeFile(Target(), "0123456789");
  TAtomicWriteOptions keep;
  keep.KeepExistingTail = true;
  WriteFileAtomically(Target(), "abcd", 4, keep);
  // Only the first four bytes are replaced; "456789" is the old file from offset four on, while
  // the longer text covers the old one whole.
  EXPECT_EQ(ReadWholeFile(Target()), "abcd456789");
  WriteFileAtomically(Target(), "a longer text", 13, keep);
  EXPECT_EQ(ReadWholeFile(Target()), "a longer text");
  // Without the option the old tail is cut off.
  WriteFileAtomically(Target(), "xy", 2);
  EXPECT_EQ(ReadWholeFile(Target()), "xy");
}

TEST_F(AtomicWrite, WritesThroughASymbolicLinkToItsTarget) {
  WriteWholeFile(Target(), "old");
  ::symlink(Target().c_str(), FFolder.File("link").c_str());
  WriteFileAtomically(FFolder.File("link"), "new", 3);
  // Replacing the file the link points to, not the link's own name, leaves the link a link, which
  // lstat confirms.
  EXPECT_EQ(ReadWholeFile(Target()), "new");
  struct stat st;
  ASSERT_EQ(::lstat(FFolder.File("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(AtomicWrite, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  WriteWholeFile(Target(), "old content");
  const String big(100000, 'n');
  // The writer refuses at once, after one byte, and halfway through the 100000 bytes; each scope
  // ends with its iteration and puts the normal writer back.
  for (size_t allowed : {size_t(0), size_t(1), size_t(50000)}) {
    TFailingWriterScope failing(allowed);
    try {
      WriteFileAtomically(Target(), big.data(), big.size());
      ADD_FAILURE() << "no exception after " << allowed << " bytes";
    } catch (const EWriteError& e) {
      // The message carries the system's text for ENOSPC set by the failing writer.
      EXPECT_EQ(e.Message(), "Cannot write file \"" + Target() + "\". No space left on device");
    }
    EXPECT_EQ(ReadWholeFile(Target()), "old content");
    EXPECT_EQ(FFolder.EntryCount(), 1u);
  }
  WriteFileAtomically(Target(), "after", 5);  // the writer is back to normal
  EXPECT_EQ(ReadWholeFile(Target()), "after");
}

TEST_F(AtomicWrite, ACrashMidWriteLeavesTheOldContent) {
  WriteWholeFile(Target(), "old content");
  const String big(100000, 'n');
  auto crashHalfway = [&] {
    // This writer is installed inside the death-test child only, so the parent's writer stays
    // normal for the write after the crash.
    SetAtomicWriteFunc([](int fd, const void* buffer, size_t count) -> long {
      if (::write(fd, buffer, count / 2) < 0) return -1;
      ::kill(::getpid(), SIGKILL);
      return -1;
    });
    WriteFileAtomically(Target(), big.data(), big.size());
  };
  EXPECT_EXIT(crashHalfway(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadWholeFile(Target()), "old content");
  WriteFileAtomically(Target(), "after", 5);
  EXPECT_EQ(ReadWholeFile(Target()), "after");
}

// Targets that cannot even be created raise EFCreateError, not EWriteError; /dev/null exists but
// is not a regular file and is refused too.
TEST_F(AtomicWrite, ReportsTargetsThatCannotBeWritten) {
  struct Case {
    String Name;
    String Message;
  };
  const String noFolder = FFolder.File("missing/x.bin");
  const Case cases[] = {
      {noFolder, "Cannot create file \"" + noFolder + "\". No such file or directory"},
      {FFolder.Path(), "Cannot create file \"" + FFolder.Path() + "\". Is a directory"},
      {"", "Cannot create file \"\". No such file or directory"},
      {"/dev/null", "Cannot create file \"/dev/null\". Not a regular file"},
  };
  for (const Case& c : cases) {
    try {
      WriteFileAtomically(c.Name, "x", 1);
      ADD_FAILURE() << c.Name;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

}  // namespace
