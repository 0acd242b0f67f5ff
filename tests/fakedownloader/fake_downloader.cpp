// A fake downloader for the tests and benchmarks.
//
// When started it writes how it was started to a record file, then plays a
// script. The record file is $FAKE_DL_RECORD, else "<program>.record"; the
// script is $FAKE_DL_SCRIPT, else "<program>.script" ("<program>" is the path
// it was started as, so copies placed under different names keep apart).
//
// Record file, appended to by every start, one entry a line, texts escaped as
// in the script:
//   cwd <working folder>      first line of each start
//   arg <argument>            one line per argument after the program
//
// Script, one command a line ('#' starts a comment line; TEXT takes the
// escapes \n \r \t \\ \e \xHH; in every command, %NAME% stands for what
// follows the last "/" of the last argument, the address, so that runs of
// several addresses at once tell themselves apart):
//   out TEXT          write TEXT to standard output in one write
//   err TEXT          write TEXT to standard error in one write
//   file PATH         copy a file to standard output in writes of 4096 bytes
//   sleep MS          pause
//   await PATH        wait until PATH exists (gives up after 30 s with status 124)
//   drained           wait until the reader has taken everything written so far,
//                     so that the next write comes in a read of its own
//                     (gives up after 30 s with status 124)
//   touch PATH        create PATH
//   grandchild MS TEXT  start a process that keeps the output open, waits MS,
//                     writes TEXT and exits; the script goes on at once
//   orphan TEXT       start a process that keeps the output open, writes TEXT
//                     once this program has exited, and exits; the script goes
//                     on at once
//   stdin             write "stdin:eof", "stdin:data" or "stdin:error" and a line feed
//   fds               write "fds:" and " N=TARGET" for every inherited descriptor above 2
//   close             close standard output and standard error
//   flood MB          write MB MiB of progress lines as fast as the pipe takes them
//   stream MB TEXT    write TEXT over and over, MB MiB in all (the last copy
//                     cut short), as fast as the pipe takes it; with no
//                     line break in TEXT this is one line that never ends
//   kill SIG          end by the signal SIG
//   exit N            end with status N (the end of the script is "exit 0")
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'e': out += '\x1b'; break;
        case '\\': out += '\\'; break;
        case 'x':
            if (i + 2 < s.size()) {
                out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
            break;
        default: out += '\\'; out += c;
        }
    }
    return out;
}

std::string escape(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void writeAll(int fd, const std::string &s) { writeAll(fd, s.data(), s.size()); }

void sleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Bytes written to standard output's pipe and not read yet; 0 when it is no
// pipe.
int unread()
{
    int n = 0;
    return ::ioctl(1, FIONREAD, &n) == 0 ? n : 0;
}

std::string fileFor(const char *envName, const std::string &program, const char *suffix)
{
    const char *env = std::getenv(envName);
    return env && *env ? std::string(env) : program + suffix;
}

void record(const std::string &path, int argc, char **argv)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return;
    char cwd[4096];
    out << "cwd " << escape(::getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n';
    for (int i = 1; i < argc; ++i)
        out << "arg " << escape(argv[i]) << '\n';
}

void reportStdin()
{
    char c;
    const ssize_t n = ::read(0, &c, 1);
    writeAll(1, n == 0 ? "stdin:eof\n" : n > 0 ? "stdin:data\n" : "stdin:error\n");
}

// Lists the descriptors inherited from the parent (the script being read is
// ours and left out).
void reportDescriptors(const std::string &scriptPath)
{
    char resolved[4096] = {};
    const std::string script = ::realpath(scriptPath.c_str(), resolved) ? resolved : scriptPath;
    std::string out = "fds:";
    DIR *dir = ::opendir("/proc/self/fd");
    if (dir) {
        const int own = ::dirfd(dir);
        while (const dirent *e = ::readdir(dir)) {
            const int fd = std::atoi(e->d_name);
            if (e->d_name[0] == '.' || fd <= 2 || fd == own)
                continue;
            char target[512] = {};
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && script == std::string(target, n))
                continue;
            out += ' ' + std::to_string(fd) + '=' + (n > 0 ? std::string(target, n) : "?");
        }
        ::closedir(dir);
    }
    writeAll(1, out + '\n');
}

// Progress lines shaped like the real downloader's: CR, "[download]", the
// percentage right-aligned in columns 12 to 17, an estimated size and an ETA.
void flood(double megabytes)
{
    const size_t total = static_cast<size_t>(megabytes * 1024 * 1024);
    std::string buf;
    buf.reserve(70000);
    size_t written = 0;
    unsigned line = 0;
    char text[160];
    while (written < total) {
        const double percent = 100.0 * static_cast<double>(written) / static_cast<double>(total);
        const int eta = static_cast<int>((100.0 - percent) * 3.0);
        const int n = std::snprintf(text, sizeof text,
                                    "\r[download] %5.1f%% of ~ %6.2fMiB at %7.2fMiB/s ETA %02d:%02d", percent,
                                    megabytes, 10.0 + (line++ % 97) / 10.0, eta / 60, eta % 60);
        buf.append(text, static_cast<size_t>(n));
        written += static_cast<size_t>(n);
        if (buf.size() >= 65536) {
            writeAll(1, buf);
            buf.clear();
        }
    }
    std::snprintf(text, sizeof text, "\r[download] 100%% of %6.2fMiB in 00:05\n", megabytes);
    buf += text;
    writeAll(1, buf);
}

void stream(double megabytes, const std::string &text)
{
    if (text.empty())
        return;
    size_t left = static_cast<size_t>(megabytes * 1024 * 1024);
    std::string block;
    while (block.size() < 65536)
        block += text;
    while (left > 0) {
        const size_t n = std::min(left, block.size());
        writeAll(1, block.data(), n);
        left -= n;
    }
}

void copyFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    char buf[4096];
    while (in) {
        in.read(buf, sizeof buf);
        writeAll(1, buf, static_cast<size_t>(in.gcount()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::string program = argv[0];
    record(fileFor("FAKE_DL_RECORD", program, ".record"), argc, argv);

    const std::string last = argc > 1 ? argv[argc - 1] : "";
    const std::string name = last.substr(last.find_last_of('/') == std::string::npos ? 0
                                                                                     : last.find_last_of('/') + 1);
    const std::string scriptPath = fileFor("FAKE_DL_SCRIPT", program, ".script");
    std::ifstream script(scriptPath);
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        for (size_t at; (at = line.find("%NAME%")) != std::string::npos;)
            line.replace(at, 6, name);
        const size_t blank = line.find(' ');
        const std::string cmd = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);

        if (cmd == "out") {
            writeAll(1, unescape(rest));
        } else if (cmd == "err") {
            writeAll(2, unescape(rest));
        } else if (cmd == "file") {
            copyFile(rest);
        } else if (cmd == "sleep") {
            sleepMs(std::atol(rest.c_str()));
        } else if (cmd == "await") {
            for (int waited = 0; !exists(rest); ++waited) {
                if (waited > 30000)
                    return 124;
                sleepMs(1);
            }
        } else if (cmd == "drained") {
            for (int waited = 0; unread() > 0; ++waited) {
                if (waited > 30000)
                    return 124;
                sleepMs(1);
            }
        } else if (cmd == "touch") {
            std::ofstream(rest, std::ios::app);
        } else if (cmd == "grandchild") {
            const size_t sep = rest.find(' ');
            const long ms = std::atol(rest.substr(0, sep).c_str());
            const std::string text = sep == std::string::npos ? "" : unescape(rest.substr(sep + 1));
            const pid_t pid = ::fork();
            if (pid == 0) {
                sleepMs(ms);
                writeAll(1, text);
                ::_exit(0);
            }
        } else if (cmd == "orphan") {
            const pid_t parent = ::getpid();
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Handed to another parent once this program has exited.
                for (int waited = 0; ::getppid() == parent && waited < 30000; ++waited)
                    sleepMs(1);
                writeAll(1, unescape(rest));
                ::_exit(0);
            }
        } else if (cmd == "stdin") {
            reportStdin();
        } else if (cmd == "fds") {
            reportDescriptors(scriptPath);
        } else if (cmd == "close") {
            ::close(1);
            ::close(2);
        } else if (cmd == "flood") {
            flood(std::atof(rest.c_str()));
        } else if (cmd == "stream") {
            const size_t sep = rest.find(' ');
            stream(std::atof(rest.substr(0, sep).c_str()),
                   sep == std::string::npos ? std::string() : unescape(rest.substr(sep + 1)));
        } else if (cmd == "kill") {
            std::signal(std::atoi(rest.c_str()), SIG_DFL);
            ::raise(std::atoi(rest.c_str()));
            sleepMs(1000);
            return 125;
        } else if (cmd == "exit") {
            return std::atoi(rest.c_str());
        } else {
            writeAll(2, "fake-downloader: unknown command " + cmd + "\n");
            return 126;
        }
    }
    return 0;
}
