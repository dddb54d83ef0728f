#include "app/mLanguage.h"

#include "app/mProgramValues.h"
#include "platform/Paths.h"
#include "platform/ProgramFolder.h"
#include "platform/ProfileFile.h"

#include <map>
#include <sys/stat.h>

namespace {

// The SomeStuff keys the table holds; 45 is the question before extracting
// entries whose data overlap.
constexpr int kFirstTableKey = 8;
constexpr int kLastTableKey = 45;
bool IsTableKey(int key) {
    return (key >= kFirstTableKey && key <= 22) || (key >= 25 && key <= kLastTableKey);
}

std::map<int, std::string>& SomeStuff() {
    static std::map<int, std::string> table;
    return table;
}

}  // namespace

std::string LanguageFilePath(const std::string& name) {
    return ResolveCase(ProgramFolder() + "Languages/" + name + ".lng");
}

bool LanguageFileExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(LanguageFilePath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string LanguageText(int key) {
    const std::string& language = ProgramValues().Language;
    if (LanguageFileExists(language)) {
        const TProfileFile file(LanguageFilePath(language));
        for (int k = kFirstTableKey; k <= kLastTableKey; ++k)
            if (IsTableKey(k)) SomeStuff()[k] = file.ReadString("SomeStuff", std::to_string(k));
    }
    auto found = SomeStuff().find(key);
    return found == SomeStuff().end() ? std::string() : found->second;
}
