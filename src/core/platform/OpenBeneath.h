#pragma once
// Opening a file for reading so that the file opened is the one beneath the
// working folder, even while someone swaps symbolic links along its path:
// the path is resolved once, by the kernel or one component at a time
// relative to descriptors already held, never checked first and opened by
// name afterwards.

#include <cstdio>
#include <string>

enum class BeneathMethod
{
    Best,  // the kernel's openat2 with RESOLVE_BENEATH where it has it, else Walk
    Walk,  // one component at a time with O_NOFOLLOW, links expanded by hand
};

struct BeneathFile
{
    FILE* file = nullptr;  // open for reading; the caller closes it
    bool outside = false;  // a symbolic link led out of the folder (or was absolute)
    int error = 0;         // otherwise the errno of the failure
};

// Opens `relative` ("a/b.txt", components joined by '/', already free of
// "..", see SandboxRelativePath) beneath the working folder. Symbolic links
// are followed only while they are relative and stay beneath the folder; an
// absolute one, or one whose ".." would climb out, gives `outside` before
// anything outside is looked at. Systems without these calls open the
// path as it is.
BeneathFile OpenBeneath(const std::string& relative, BeneathMethod method = BeneathMethod::Best);
