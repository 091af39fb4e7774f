#pragma once
// Writing a file so that it is never seen half-written: the bytes go to a
// new temporary file beside the target, which then replaces the target in
// one rename. The one implementation of this in the program (image saving,
// animations, the settings file, scripts). Display-free; safe to call from
// any thread.
//
// The contract of WriteFileReplacing(path, write, why):
//
// - What path names decides, as cp would: a symbolic link (a chain of
//   them, relative ones against their own folder) is followed, and the file
//   it leads to is replaced while the link stays; a dangling link makes the
//   file it names. A pipe, a character device or an open descriptor
//   (/dev/stdout, /dev/null) is written directly, in order, with no
//   temporary. A folder, a read-only file (one the user may not write, or
//   with no write permission for anyone) or anything else is refused
//   before any write, and `why` says so.
// - The temporary is created next to the final target (same folder, so the
//   rename stays on one file system and is atomic), under the first free
//   name TemporaryNameForReplacing(target, attempt) for attempt 0, 1, ... 99.
//   It is created exclusively: an existing file is never opened or
//   truncated, and only a name already taken by a file is worth the next
//   attempt. It takes the permissions of the file it replaces; a new file
//   gets the normal ones, 0666 less the user's file-creation mask.
// - Before that, temporaries of this pattern left in that folder by a
//   process that no longer runs (killed mid-write) are removed: only
//   regular files whose names match exactly, only in that folder, never one
//   of a process that still runs; a folder is looked at once a minute at
//   most.
// - `write` is called once, on the calling thread, with an unbuffered
//   stream on the temporary (or the stream). It returns false to give up
//   (say, an encoding failed). It must not close the stream. Every write is
//   checked: a short or failed one (a full disk) fails the call.
// - When `write` returns true, every byte was written, the bytes are
//   flushed to the disk (fsync) and the file closed, the temporary is
//   renamed over the target. Readers see the old contents or the new, never
//   a mix; the answer is true.
// - Otherwise the temporary is removed and the answer is false: an existing
//   target keeps its bytes, a missing one stays missing, nothing is left
//   behind, and `why` (when given) gets the reason in words, e.g. "the disk
//   is full", "it is read-only" or, through a link, "\"real.png\" is
//   read-only". A stream written directly has had what was written before
//   the failure.
// - The toolkit's log messages are silenced for the call; the answer and
//   `why` are the only report, and the caller words the message.

#include "core/platform/OutputFile.h"

#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>

// The name of the temporary that attempt `attempt` (0 .. 99) tries for
// `path`: the path followed by ".<process id>-<attempt>.tmp". Tests that need
// to block or find the temporary use this, not a copy of the pattern.
wxString TemporaryNameForReplacing(const wxString& path, int attempt);

// Whether `name` (a file name without its folder) is such a temporary; its
// process id then goes to processId.
bool IsTemporaryForReplacing(const wxString& name, long long& processId);

// Removes the temporaries in `folder` whose process no longer runs (see
// above); at most once a minute for a folder unless `always`.
void RemoveStaleTemporaries(const wxString& folder, bool always = false);

bool WriteFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write,
                        wxString* why = nullptr);

// The same with the bytes given: the file ends up holding exactly `bytes`.
bool WriteFileReplacing(const wxString& path, const std::string& bytes, wxString* why = nullptr);

// The check before writing to `path`, shared with the video writer whose
// bytes come from another program: false with `why` set when the name may
// not be written (a folder, a read-only file, a broken link); otherwise
// `target` says what it stands for.
bool CheckOutputTarget(const wxString& path, OutputTarget& target, wxString& why);

// Removes the temporaries of the writes still under way in this process, for
// an end that cannot wait for them (a render whose script does not stop).
// Those writes then fail; one that calls later blocks until the end.
void RemoveTemporariesInProgress();
