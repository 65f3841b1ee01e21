// Scratch folders, whole-file helpers and environment pins for the file, stream and settings tests.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/System.h"

// A fresh, empty folder removed with everything in it at the end of the test.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qj-rtl-XXXXXX").string();
    FPath = ::mkdtemp(pattern.data());
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const String& Path() const { return FPath; }
  String File(const String& name) const { return FPath + "/" + name; }
  // How many entries the folder holds, to find stray temporary files.
  size_t EntryCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(FPath),
                                             std::filesystem::directory_iterator()));
  }

 private:
  String FPath;
};

inline String ReadWholeFile(const String& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const String& fileName, const String& content) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << content;
}

// Sets (or, given nullopt, unsets) an environment variable for the scope and restores it
// afterwards.
class TEnvScope {
 public:
  TEnvScope(const char* name, const String& value) : TEnvScope(name, std::nullopt) {
    ::setenv(name, value.c_str(), 1);
  }
  TEnvScope(const char* name, std::nullopt_t) : FName(name) {
    if (const char* old = ::getenv(name)) FOld = old;
    ::unsetenv(name);
  }
  ~TEnvScope() {
    if (FOld)
      ::setenv(FName.c_str(), FOld->c_str(), 1);
    else
      ::unsetenv(FName.c_str());
  }
  TEnvScope(const TEnvScope&) = delete;
  TEnvScope& operator=(const TEnvScope&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

// Makes the scope's file accesses those of an ordinary user, so that permissions apply: a test
// running as root acts as "nobody" until the scope ends; any other user already is one. Files the
// scope creates or reaches must lie in folders that user may enter (TTempFolder's is private:
// open it with chmod first).
class TOrdinaryUserScope {
 public:
  static constexpr uid_t kNobody = 65534;
  static constexpr gid_t kNoGroup = 65534;

  TOrdinaryUserScope() : FWasRoot(::geteuid() == 0) {
    if (FWasRoot) FSwitched = ::setegid(kNoGroup) == 0 && ::seteuid(kNobody) == 0;
  }
  ~TOrdinaryUserScope() {
    if (!FWasRoot) return;
    [[maybe_unused]] const int user = ::seteuid(0);
    [[maybe_unused]] const int group = ::setegid(0);
  }
  TOrdinaryUserScope(const TOrdinaryUserScope&) = delete;
  TOrdinaryUserScope& operator=(const TOrdinaryUserScope&) = delete;

  // Permissions apply in the scope.
  bool Ok() const { return !FWasRoot || FSwitched; }
  // Files the test made before the scope belong to another user than the scope's.
  bool OwnsNoTestFiles() const { return FWasRoot && FSwitched; }

 private:
  bool FWasRoot;
  bool FSwitched = false;
};

// Replaces the writer of WriteFileAtomically for the scope: it writes `allowed` bytes in all,
// then fails as a full disk does.
class TFailingWriterScope {
 public:
  explicit TFailingWriterScope(size_t allowed) {
    auto left = std::make_shared<size_t>(allowed);
    FPrevious = SetAtomicWriteFunc([left](int fd, const void* buffer, size_t count) -> long {
      if (*left == 0) {
        errno = ENOSPC;
        return -1;
      }
      size_t n = count < *left ? count : *left;
      *left -= n;
      return ::write(fd, buffer, n);
    });
  }
  ~TFailingWriterScope() { SetAtomicWriteFunc(FPrevious); }
  TFailingWriterScope(const TFailingWriterScope&) = delete;
  TFailingWriterScope& operator=(const TFailingWriterScope&) = delete;

 private:
  TFileWriteFunc FPrevious;
};
