#pragma once

#include "platform/Streams.h"

#include <string>

// Writes a file so that readers see either the old file or the complete new
// one: the bytes go into a temporary file beside the target, which replaces
// the target only on Commit. Dropped without Commit, the temporary file is
// removed and an existing target stays untouched.
class TAtomicFileWriter : public TOutputStream {
public:
    enum class TDurability { Normal, Synced };

    // `target` is a native path whose folder exists.
    explicit TAtomicFileWriter(std::string target, TDurability durability = TDurability::Normal);
    ~TAtomicFileWriter() override;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(const void* buffer, size_t count) override;
    void Commit();

private:
    void Discard();

    std::string FTarget;
    std::string FTemporary;
    TDurability FDurability;
    int FHandle = -1;
};

// Replaces a file's whole content atomically.
void WriteFileAtomically(const std::string& target, const std::string& bytes,
                         TAtomicFileWriter::TDurability durability = TAtomicFileWriter::TDurability::Synced);
