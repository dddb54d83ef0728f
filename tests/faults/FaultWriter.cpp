// Runs one of the program's own writes that the command-line tool has no
// command for, so that the fault tests can run it under the fault shim:
//
//   tarnwick-fault-writer settings FILE SECTION KEY VALUE
//   tarnwick-fault-writer preview FOLDER NAME TEXT
//
// Errors go to standard error as the tool reports them, with exit status 1.
#include "platform/ProfileFile.h"
#include "viewers/mPreviewText.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "settings" && argc == 6) {
            TProfileFile(argv[2]).WriteString(argv[3], argv[4], argv[5]);
        } else if (command == "preview" && argc == 5) {
            TPreviewText(argv[4]).Save(argv[2], argv[3]);
        } else {
            std::cerr << "usage: tarnwick-fault-writer settings FILE SECTION KEY VALUE | preview FOLDER NAME TEXT\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-fault-writer: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
