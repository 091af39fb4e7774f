#pragma once
// Writing a file so that it is never seen half-written: the bytes go to a
// new temporary file beside the target, which then replaces the target in
// one rename. The one implementation of this in the program (image saving,
// the settings file, scripts). Display-free; safe to call from any thread.
//
// The contract of WriteFileReplacing(path, write):
//
// - The temporary is created next to `path` (same folder, so the rename
//   stays on one file system and is atomic), under the first free name
//   TemporaryNameForReplacing(path, attempt) for attempt 0, 1, ... 99. It is
//   created exclusively: an existing file is never opened or truncated, and
//   only a name already taken by a file is worth the next attempt (anything
//   else in the way, such as a folder of that name, or a folder that cannot
//   be written, ends the call with false). It takes the permissions of the
//   file it replaces; a new file gets the normal ones, 0666 less the user's
//   file-creation mask.
// - `write` is called once, on the calling thread, with an unbuffered
//   stream on the temporary. It returns false to give up (say, an encoding
//   failed). It must not close the stream.
// - When `write` returns true, the stream reports no error, and the bytes are
//   flushed to the disk (fsync) and the file closed, the temporary is renamed
//   over `path`, replacing a file there. Readers see the old contents or the
//   new, never a mix; the answer is true.
// - Otherwise (no temporary could be made, `write` gave up, a write, flush or
//   close failed, or the rename failed, e.g. because `path` is a folder) the
//   temporary is removed and the answer is false: an existing target keeps
//   its bytes, a missing one stays missing, and nothing is left behind.
// - The toolkit's log messages are silenced for the call; the answer is the
//   only report, and the caller words the message.

#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <string>

// The name of the temporary that attempt `attempt` (0 .. 99) tries for
// `path`: the path followed by ".<process id>-<attempt>.tmp". Tests that need
// to block or find the temporary use this, not a copy of the pattern.
wxString TemporaryNameForReplacing(const wxString& path, int attempt);

bool WriteFileReplacing(const wxString& path, const std::function<bool(wxOutputStream&)>& write);

// The same with the bytes given: the file ends up holding exactly `bytes`.
bool WriteFileReplacing(const wxString& path, const std::string& bytes);

// Removes the temporaries of the writes still under way in this process, for
// an end that cannot wait for them (a render whose script does not stop).
// Those writes then fail; one that calls later blocks until the end.
void RemoveTemporariesInProgress();
