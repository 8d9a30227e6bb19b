// Preloaded into the 32-bit programs that run under qemu-i386 (see
// tests/CMakeLists.txt). Debian 12's qemu-user refuses clone() with
// CLONE_PIDFD, which Qt asks for whenever the kernel knows pidfds, so no
// QProcess could start a child. Here the child is cloned without the flag and
// its pidfd is opened right after; the caller sees what the kernel gives.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x1000
#endif
#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

typedef int (*clone_function)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
  va_list ap;
  va_start(ap, arg);
  pid_t* parent_tid = va_arg(ap, pid_t*);
  void* tls = va_arg(ap, void*);
  pid_t* child_tid = va_arg(ap, pid_t*);
  va_end(ap);

  static clone_function next;
  if (!next)
    next = (clone_function)dlsym(RTLD_NEXT, "clone");
  if (!(flags & CLONE_PIDFD))
    return next(fn, stack, flags, arg, parent_tid, tls, child_tid);

  // CLONE_PIDFD hands the pidfd back through the parent_tid argument.
  int pid = next(fn, stack, flags & ~CLONE_PIDFD, arg, NULL, tls, child_tid);
  if (pid <= 0)
    return pid;
  // Nobody reaps the child before this: the caller waits on the pidfd.
  int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
  if (pidfd < 0)
  {
    int error = errno;
    kill(pid, SIGKILL);
    waitpid(pid, NULL, __WALL);
    errno = error;
    return -1;
  }
  *(int*)parent_tid = pidfd;
  return pid;
}

// 64-bit programs that a test starts must not try to preload this 32-bit
// library: qemu puts it back for every 32-bit program it starts (QEMU_SET_ENV).
__attribute__((constructor)) static void forget_preload(void)
{
  Dl_info self;
  const char* preload = getenv("LD_PRELOAD");
  if (preload && dladdr((void*)forget_preload, &self) && self.dli_fname && strcmp(preload, self.dli_fname) == 0)
    unsetenv("LD_PRELOAD");
}
