/*
 * Builds a classic BPF program instruction by instruction and installs it as a seccomp filter for
 * the whole process. The program checks the architecture, then the call number against a refused
 * list, then the flags of open and openat, and allows what is left. Its jumps count instructions
 * to skip, so adding or removing one means correcting the jumps that pass over it. The filter
 * cannot be taken off again.
 */
#include "fast/worker/WorkerSeccomp.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace
{

// The errno travels in the low bits of the return value: the call fails with EPERM and the process
// lives on.
constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
constexpr unsigned kWriteFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;

sock_filter Stmt(unsigned short code, unsigned k)
{
    return sock_filter{code, 0, 0, k};
}

// yes and no are the instructions to skip after this one; 0 goes on to the next.
sock_filter Jump(unsigned short code, unsigned k, unsigned char yes, unsigned char no)
{
    return sock_filter{code, yes, no, k};
}

constexpr unsigned kNr = offsetof(seccomp_data, nr);
constexpr unsigned kArch = offsetof(seccomp_data, arch);

// Arguments are 64 bits wide but a BPF load takes 32. Argument 1 lies at 16 + 8 = 24.
unsigned ArgLow(int n)
{
    return offsetof(seccomp_data, args) + sizeof(__u64) * n;  // little-endian: the low half first
}

}  // namespace

bool DropToComputeOnly()
{
#if defined(__x86_64__)
    // openat2 is refused whole because its flags sit in a struct behind a pointer, which a filter
    // cannot read. Threads are made with clone, so that is not listed.
    const long refused[] = {
        SYS_execve, SYS_execveat, SYS_socket, SYS_connect, SYS_creat, SYS_openat2, SYS_unlink, SYS_unlinkat,
        SYS_rename, SYS_renameat, SYS_renameat2, SYS_mkdir, SYS_mkdirat, SYS_rmdir, SYS_link, SYS_linkat,
        SYS_symlink, SYS_symlinkat, SYS_truncate, SYS_ftruncate, SYS_chmod, SYS_fchmod, SYS_fchmodat,
        SYS_chown, SYS_fchown, SYS_lchown, SYS_fchownat, SYS_mknod, SYS_mknodat, SYS_ptrace,
        SYS_process_vm_writev, SYS_kill, SYS_fork, SYS_vfork,
    };
    std::vector<sock_filter> f;
    // Another architecture's calls (and x32's) are refused outright.
    f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, kArch));
    // Comes first, because a call number means something only for a known architecture; a match
    // skips the refusal.
    f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    f.push_back(Stmt(BPF_RET | BPF_K, kRefuse));
    // The number stays in the accumulator for all the comparisons that follow.
    f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, kNr));
    f.push_back(Jump(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    f.push_back(Stmt(BPF_RET | BPF_K, kRefuse));
    for (long nr : refused)
    {
        f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1));
        f.push_back(Stmt(BPF_RET | BPF_K, kRefuse));
    }
    // open(path, flags) and openat(dir, path, flags): reading only.
    f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 4));
    // This load overwrites the call number, so the block must end in its own return. Other calls
    // skip its four instructions and reach the openat test with the number intact.
    f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, ArgLow(1)));
    // JSET matches if any of the bits is set: O_RDONLY is 0 and passes, O_RDWR is refused.
    f.push_back(Jump(BPF_JMP | BPF_JSET | BPF_K, kWriteFlags, 0, 1));
    f.push_back(Stmt(BPF_RET | BPF_K, kRefuse));
    f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 4));
    f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, ArgLow(2)));
    f.push_back(Jump(BPF_JMP | BPF_JSET | BPF_K, kWriteFlags, 0, 1));
    f.push_back(Stmt(BPF_RET | BPF_K, kRefuse));
    f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));  // everything else
    sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
    // Without this the kernel refuses a filter from an unprivileged process.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    // TSYNC puts the filter on all threads or none, and may report failure as a positive thread
    // id, hence the test for exactly 0.
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
#else
    return false;
#endif
}
