// Where --help says a program's manual is on Windows, which has no man:
// the page as plain text, NAME.txt, which the Windows ZIP ships beside the
// programs (scripts/make-dist).
#include <sys/stat.h>

#include "faces/linux/manual.h"
#include "platform/native/shown.h"

namespace command_line {

std::string manual(const std::string& name, const std::string& directory) {
    std::string text = name + ".txt";
    if (!directory.empty()) {
        char last = directory.back();
        std::string beside = directory + (last == '\\' || last == '/' ? "" : "\\") + text;
        struct stat st {};
        if (::stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return native::shown(beside);
    }
    return text +
           ", the manual page's text, which lies beside the programs\n"
           "        in the ZIP they came in";
}

}  // namespace command_line
