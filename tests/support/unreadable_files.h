// Files that a reader cannot read, or must not wait on, for tests that run as the superuser too.
#pragma once

#include <functional>
#include <string>

namespace test_files {

// Runs work on a thread of its own and waits until it ends. Should it still run after a limit that only
// a hang reaches (a read waiting for a writer on the FIFO), the FIFO is opened for writing and closed
// again until the work ends, so that every such read ends; the result is then false.
bool EndsWithoutAWriter(const std::string& fifo, const std::function<void()>& work);

// Runs work on a thread of its own whose effective capabilities lack the superuser's override of file
// permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH): there a file of mode 000 cannot be read by anyone,
// as for an ordinary user. Other threads keep theirs. False, without running work, when the capabilities
// could not be dropped.
bool RunWithoutPermissionOverride(const std::function<void()>& work);

} // namespace test_files
