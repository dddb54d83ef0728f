// The Windows build has no sound library yet: the commands that play sound
// say so instead of starting.
#include "audio/mRender.h"
#include "audio/mStreamTags.h"
#include "platform/Exception.h"

namespace {

[[noreturn]] void RaiseNoSound() {
    throw Exception("This build of tarnwick-cli cannot play sound.");
}

}  // namespace

double RenderToWav(const std::string&, const std::string&, std::optional<double>, const std::string&) {
    RaiseNoSound();
}

TStreamReport ReadStreamReport(const std::string&, double) {
    RaiseNoSound();
}
