#include "browser/fMain.h"
#include "platform/TempFolder.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationName("Tarnwick");
    TfrmMain frmMain;
    frmMain.show();
    const QStringList arguments = application.arguments();
    if (arguments.size() > 1) frmMain.OpenUMod(arguments[1]);
    const int status = application.exec();
    try {
        DeleteTempFolder();
    } catch (const std::exception&) {
        // The temporary folder is left alone when something else stands in its place.
    }
    return status;
}
