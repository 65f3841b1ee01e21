/*
 * Byte streams over a file descriptor, a caller's memory block, a growing vector and a string.
 * TStream builds ReadBuffer, WriteBuffer, CopyFrom and the position and size accessors on the
 * virtual Read, Write and Seek alone. The memory and string streams keep a position that may lie
 * anywhere: reads there are clamped by Available, and writes past the end grow the storage with
 * zero bytes in between. TMemoryStream hands its vector's data pointer and size to SetPointer
 * after every change, so the inherited Read and Seek see the current block.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/FileUtils.h"

const TResourceString SReadError = {65300, "Stream read error"};
const TResourceString SWriteError = {65301, "Stream write error"};
const TResourceString SFOpenError = {65302, "Cannot open file \"%s\". %s"};
const TResourceString SFCreateError = {65303, "Cannot create file \"%s\". %s"};
const TResourceString SMemoryStreamError = {65304, "Out of memory while expanding memory stream"};
const TResourceString SInvalidSeekOrigin = {65305, "Invalid stream seek origin"};
const TResourceString SInvalidStreamSize = {65306, "Invalid stream size"};
const TResourceString SInvalidStreamPosition = {65307, "Invalid stream position"};

QJ_IMPLEMENT_CLASS(TStream)
QJ_IMPLEMENT_CLASS(THandleStream)
QJ_IMPLEMENT_CLASS(TFileStream)
QJ_IMPLEMENT_CLASS(TCustomMemoryStream)
QJ_IMPLEMENT_CLASS(TMemoryStream)
QJ_IMPLEMENT_CLASS(TStringStream)

namespace {

// Chunk size for CopyFrom, SaveToStream and LoadFromStream, so a copy needs at most this much
// buffer however large the stream.
constexpr Integer CopyBufferSize = 65536;
// Past this, a memory block is refused before any arithmetic on it can overflow.
constexpr Int64 MaxMemoryBlock = Int64(1) << 46;

// Runs an allocation, turning the standard library's failures into the platform's exception.
template <class F>
void Allocate(Int64 size, F&& allocate) {
  // Negative or oversized requests are refused here, before the allocation runs.
  if (size < 0 || size > MaxMemoryBlock) throw EOutOfMemory(&SMemoryStreamError);
  RunAsOwnAllocation(allocate, &SMemoryStreamError);
}

// The end of a transfer of count bytes at position; refuses positions no block can reach.
Int64 TransferEnd(Int64 position, Integer count) {
  // Because position is at most 2^46 and count is an Integer, the sum cannot overflow Int64.
  if (position > MaxMemoryBlock) throw EOutOfMemory(&SMemoryStreamError);
  return position + count;
}

// The position a seek asks for, from the current position and size.
Int64 SeekTarget(Int64 offset, TSeekOrigin origin, Int64 position, Int64 size) {
  Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
  Int64 target;
  // An overflowing sum raises instead of wrapping. A target past the size or below zero is still
  // accepted: reads there give 0 bytes, and Write refuses a negative position.
  if (__builtin_add_overflow(base, offset, &target)) throw EStreamError(&SInvalidStreamPosition);
  return target;
}

// Runs a read(2)/write(2)-like transfer until count bytes moved, the end, or an error.
template <class F>
Integer TransferAll(Integer count, F&& transfer) {
  Integer done = 0;
  while (done < count) {
    // Interrupted calls are retried. A 0 result (end) or any other error stops the loop, returning
    // the bytes moved so far.
    ssize_t n = transfer(done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Integer>(n);
  }
  return done;
}

// How many of count bytes are there to read from position in a block of size bytes.
Integer Available(Int64 position, Int64 size, Integer count) {
  // For example, position 90, size 100 and count 20 give 10; position 100 gives 0.
  if (count <= 0 || position < 0 || position >= size) return 0;
  return static_cast<Integer>(std::min<Int64>(count, size - position));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

Integer TStream::Seek(Integer offset, Word origin) {
  // Origins past soFromEnd raise. The 64-bit result is narrowed to Integer on the way back.
  if (origin > soFromEnd) throw EStreamError(&SInvalidSeekOrigin);
  return static_cast<Integer>(Seek(static_cast<Int64>(offset), static_cast<TSeekOrigin>(origin)));
}

void TStream::ReadBuffer(void* buffer, Integer count) {
  // A zero count never calls Read. Any shorter read raises, and the bytes already read stay
  // consumed.
  if (count != 0 && Read(buffer, count) != count) throw EReadError(&SReadError);
}

void TStream::WriteBuffer(const void* buffer, Integer count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(&SWriteError);
}

Int64 TStream::CopyFrom(TStream* source, Int64 count) {
  // A count of 0 means the whole source, rewound to its start first.
  if (count == 0) {
    source->SetPosition(0);
    count = source->GetSize();
  }
  // The buffer is no bigger than the copy needs; a negative count gives an empty buffer and skips
  // the loop.
  std::vector<Byte> buffer(static_cast<size_t>(std::min<Int64>(std::max<Int64>(count, 0), CopyBufferSize)));
  for (Int64 left = count; left > 0;) {
    Integer chunk = static_cast<Integer>(std::min<Int64>(left, CopyBufferSize));
    // A source shorter than count raises EReadError here, after the earlier chunks were already
    // written.
    source->ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    left -= chunk;
  }
  return count;
}

Int64 TStream::GetPosition() { return Seek(Int64(0), soCurrent); }

void TStream::SetPosition(Int64 pos) { Seek(pos, soBeginning); }

Int64 TStream::GetSize() {
  Int64 pos = Seek(Int64(0), soCurrent);
  Int64 size = Seek(Int64(0), soEnd);
  // The position is put back, so asking the size does not move the stream.
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) {}

// ---------------------------------------------------------------------------------------------
// THandleStream

// Short transfers (pipes, signals) are continued, so fewer bytes mean the end or an error.
Integer THandleStream::Read(void* buffer, Integer count) {
  return TransferAll(count, [&](Integer done, size_t left) {
    return ::read(FHandle, static_cast<Byte*>(buffer) + done, left);
  });
}

Integer THandleStream::Write(const void* buffer, Integer count) {
  return TransferAll(count, [&](Integer done, size_t left) {
    return ::write(FHandle, static_cast<const Byte*>(buffer) + done, left);
  });
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) {
  // The origins map one to one onto lseek's, and anything other than the first two is taken as the
  // end.
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  // Failure gives -1, with errno left as lseek set it.
  return result < 0 ? -1 : static_cast<Int64>(result);
}

void THandleStream::SetSize(Int64 newSize) {
  // A negative size is reported as EINVAL without reaching ftruncate.
  if (newSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0)
    throw EStreamError(SysErrorMessage(newSize < 0 ? EINVAL : errno));
  // The position stays where it was unless it now lies past the end.
  if (GetPosition() > newSize) Seek(newSize, soBeginning);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

namespace {

int OpenFlags(Word mode) {
  // fmCreate must be present with all its bits; otherwise the low two bits choose the access, and
  // any other value opens for reading.
  if ((mode & fmCreate) == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  switch (mode & 0x0003) {
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}

}  // namespace

TFileStream::TFileStream(const String& fileName, Word mode, Cardinal rights)
    : THandleStream(-1), FFileName(fileName) {
  const bool create = (mode & fmCreate) == fmCreate;
  const std::string osName = FileNameToOs(fileName);
  // Rights of 0 stand for read and write by all, before the process umask.
  mode_t perms = rights ? static_cast<mode_t>(rights) : 0666;
  FHandle = osName.empty() ? -1 : ::open(osName.c_str(), OpenFlags(mode) | O_CLOEXEC, perms);
  // The error is captured right after open, before fstat or close can change errno; an empty OS
  // name counts as a missing file.
  int error = osName.empty() ? ENOENT : errno;
  struct stat st;
  // A folder opens for reading on this OS, but it is no file to stream.
  if (FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    error = EISDIR;
  }
  if (FHandle >= 0) return;
  // The message names creating or opening according to the mode asked for.
  if (create) throw EFCreateError(&SFCreateError, {fileName, SysErrorMessage(error)});
  throw EFOpenError(&SFOpenError, {fileName, SysErrorMessage(error)});
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---------------------------------------------------------------------------------------------
// TCustomMemoryStream

void TCustomMemoryStream::SetPointer(void* ptr, Int64 size) {
  FMemory = ptr;
  FSize = size;
}

Integer TCustomMemoryStream::Read(void* buffer, Integer count) {
  Integer n = Available(FPosition, FSize, count);
  if (n > 0) {
    // Available already kept n within the block, so the copy never reads past FSize.
    std::memcpy(buffer, static_cast<const Byte*>(FMemory) + FPosition, static_cast<size_t>(n));
    FPosition += n;
  }
  return n;
}

// This stream only exposes memory it was given, so writes move nothing.
Integer TCustomMemoryStream::Write(const void*, Integer) { return 0; }

Int64 TCustomMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  FPosition = SeekTarget(offset, origin, FPosition, FSize);
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* stream) {
  const Byte* p = static_cast<const Byte*>(FMemory);
  // The whole block is written regardless of the current position, in chunks of CopyBufferSize.
  for (Int64 done = 0; done < FSize;) {
    Integer chunk = static_cast<Integer>(std::min<Int64>(FSize - done, CopyBufferSize));
    stream->WriteBuffer(p + done, chunk);
    done += chunk;
  }
}

void TCustomMemoryStream::SaveToFile(const String& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(&file);
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

void TMemoryStream::Reserve(Int64 needed) {
  if (needed <= GetCapacity()) return;
  if (needed > MaxMemoryBlock) throw EOutOfMemory(&SMemoryStreamError);
  // Grow by a quarter at least, in 8 KiB steps, so many small writes stay linear.
  Int64 grown = std::max<Int64>(needed, GetCapacity() + GetCapacity() / 4);
  SetCapacity((grown + 0x1FFF) & ~Int64(0x1FFF));
}

void TMemoryStream::SetCapacity(Int64 capacity) {
  // Capacity never drops below the size, so shrinking cannot lose data.
  capacity = std::max(capacity, GetSize());
  Allocate(capacity, [&] {
    std::vector<Byte> block(static_cast<size_t>(capacity));
    std::copy_n(FBuffer.begin(), GetSize(), block.begin());
    FBuffer.swap(block);
  });
  // The vector's data pointer changed with the swap, so the base must be told again.
  SetPointer(FBuffer.empty() ? nullptr : FBuffer.data(), GetSize());
}

void TMemoryStream::Resize(Int64 newSize) {
  Int64 oldSize = GetSize();
  Reserve(newSize);
  if (newSize > oldSize)
    std::fill(FBuffer.begin() + oldSize, FBuffer.begin() + newSize, Byte(0));
  SetPointer(FBuffer.empty() ? nullptr : FBuffer.data(), newSize);
}

void TMemoryStream::SetSize(Int64 newSize) {
  if (newSize < 0) throw EStreamError(&SInvalidStreamSize);
  Resize(newSize);
  // The position is clamped so it never stays past a shrunk end.
  if (FPosition > newSize) FPosition = newSize;
}

Integer TMemoryStream::Write(const void* buffer, Integer count) {
  // A negative position writes nothing and reports 0.
  if (count <= 0 || FPosition < 0) return 0;
  Int64 end = TransferEnd(FPosition, count);
  // Writing past the end grows the size, with zeros filling any gap before FPosition.
  if (end > GetSize()) Resize(end);
  std::memcpy(FBuffer.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::Clear() {
  // The base pointer is cleared before the buffer it points into is freed.
  SetPointer(nullptr, 0);
  FBuffer.clear();
  FBuffer.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  Int64 size = stream->GetSize();
  SetSize(size);
  for (Int64 done = 0; done < size;) {
    Integer chunk = static_cast<Integer>(std::min<Int64>(size - done, CopyBufferSize));
    // SetSize made the buffer exactly size bytes, so the source is read straight into it; a short
    // source raises EReadError.
    stream->ReadBuffer(FBuffer.data() + done, chunk);
    done += chunk;
  }
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  // The file is only read, so it opens read-only.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// ---------------------------------------------------------------------------------------------
// TStringStream

Integer TStringStream::Read(void* buffer, Integer count) {
  Integer n = Available(FPosition, GetSize(), count);
  if (n > 0) {
    std::memcpy(buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
  }
  return n;
}

Integer TStringStream::Write(const void* buffer, Integer count) {
  if (count <= 0 || FPosition < 0) return 0;
  size_t end = static_cast<size_t>(TransferEnd(FPosition, count));
  // Growth goes through Allocate so failures become EOutOfMemory; the gap before FPosition is
  // filled with zeros.
  if (end > FDataString.size()) Allocate(static_cast<Int64>(end), [&] { FDataString.resize(end, '\0'); });
  std::memcpy(FDataString.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = static_cast<Int64>(end);
  return count;
}

Int64 TStringStream::Seek(Int64 offset, TSeekOrigin origin) {
  FPosition = SeekTarget(offset, origin, FPosition, GetSize());
  return FPosition;
}

void TStringStream::SetSize(Int64 newSize) {
  if (newSize < 0) throw EStreamError(&SInvalidStreamSize);
  Allocate(newSize, [&] { FDataString.resize(static_cast<size_t>(newSize), '\0'); });
  if (FPosition > newSize) FPosition = newSize;
}

String TStringStream::ReadString(Integer count) {
  Integer n = Available(FPosition, GetSize(), count);
  // Available returns 0 for a negative position, and the max keeps substr's start valid then.
  String result = FDataString.substr(static_cast<size_t>(std::max<Int64>(FPosition, 0)),
                                     static_cast<size_t>(n));
  FPosition += n;
  return result;
}

// Write's count is ignored, so nothing reports a string that was not written.
void TStringStream::WriteString(const String& s) { Write(s.data(), Length(s)); }
