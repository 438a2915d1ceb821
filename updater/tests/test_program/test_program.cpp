// A stand-in for the main program in the updater's tests. Started normally it appends one line
// to "started.log" beside its program file (its pid and arguments, separated by unit
// separators) and runs until it is ended (at most two minutes). With "--probe" it prints the
// last eight bytes of its own file (the tests append a tag there) and ends. With
// "--ignore-term" among its arguments it ignores SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Self() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string self = Self();
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) {
        std::ifstream in(self, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fwrite(bytes.data() + (bytes.size() >= 8 ? bytes.size() - 8 : 0), 1, bytes.size() >= 8 ? 8 : bytes.size(), stdout);
        return 0;
    }
    bool ignoreTerm = false;
    std::string line = std::to_string(::getpid());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore-term") == 0) ignoreTerm = true;
        line += '\x1f';
        line += argv[i];
    }
    line += '\n';
    const std::string log = self.substr(0, self.rfind('/') + 1) + "started.log";
    if (FILE* f = std::fopen(log.c_str(), "a")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
    if (ignoreTerm) std::signal(SIGTERM, SIG_IGN);
    for (int i = 0; i < 1200; ++i) ::usleep(100000);
    return 0;
}
