// One write of each family at the path given, for the system-door check's
// own test: a library's writer, a spawned program, a raw system call, and
// an io_uring set up (whose opens no system call would show).
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string family = argv[1], path = argv[2];
  if (family == "library") {
    std::ofstream(path) << "planted";
  } else if (family == "spawn") {
    char touch[] = "/usr/bin/touch";
    char* args[] = {touch, argv[2], nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, touch, nullptr, nullptr, args, environ) != 0) return 1;
    waitpid(child, &status, 0);
  } else if (family == "syscall") {
    return syscall(SYS_mkdir, path.c_str(), 0700) == 0 ? 0 : 1;
  } else if (family == "io_uring") {
    unsigned char params[120];
    std::memset(params, 0, sizeof params);
    const long ring = syscall(SYS_io_uring_setup, 4, params);
    if (ring >= 0) close(static_cast<int>(ring));
  } else {
    return 2;
  }
  return 0;
}
