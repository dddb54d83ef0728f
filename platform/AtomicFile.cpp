#include "platform/AtomicFile.h"

#include "platform/Exception.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string UniqueTemporaryName(const std::string& target) {
    static const std::string process = std::to_string(::getpid());
    static std::atomic<unsigned> counter{0};
    return FolderOf(target) + ".tw-" + process + "-" + std::to_string(counter++) + ".tmp";
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(std::string target, TDurability durability)
    : FTarget(std::move(target)), FDurability(durability) {
    FHandle = ::open(FTarget.c_str(), kCreateFlags, 0666);
    if (FHandle >= 0) {
        FInPlace = true;
        return;
    }
    if (errno != EEXIST) RaiseFileError("Cannot create file", FTarget, errno);
    FTemporary = UniqueTemporaryName(FTarget);
    FHandle = ::open(FTemporary.c_str(), kCreateFlags, 0666);
    if (FHandle < 0) RaiseFileError("Cannot create file", FTarget, errno);
    // A replaced file keeps its permissions, as it would if it were overwritten.
    struct stat existing {};
    if (::stat(FTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(FHandle, existing.st_mode & 07777);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    Discard();
}

void TAtomicFileWriter::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(FHandle, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw Exception(std::strerror(errno));
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void TAtomicFileWriter::Commit() {
    if (FDurability == TDurability::Synced && ::fsync(FHandle) != 0)
        RaiseFileError("Cannot write file", FTarget, errno);
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0) {
        const int error = errno;
        Discard();
        RaiseFileError("Cannot write file", FTarget, error);
    }
    if (FInPlace) {
        FInPlace = false;
        return;
    }
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
        const int error = errno;
        ::unlink(FTemporary.c_str());
        RaiseFileError("Cannot create file", FTarget, error);
    }
    FTemporary.clear();
}

void TAtomicFileWriter::Discard() {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    if (FInPlace) ::unlink(FTarget.c_str());
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
    FInPlace = false;
    FTemporary.clear();
}

void WriteFileAtomically(const std::string& target, const std::string& bytes,
                         TAtomicFileWriter::TDurability durability) {
    TAtomicFileWriter writer(target, durability);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
}
