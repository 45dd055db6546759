#pragma once

// Large buffers that a list or an export fills once: asks the system to back
// them with huge pages before they are first touched. On machines where a
// fresh page is dear, filling the 15 MB of lines of a 100,000-record list
// otherwise costs more than reading the whole archive.

#include <cstddef>

// data and bytes describe memory just allocated and not yet written.
void AdviseHugePages(void* data, std::size_t bytes);
