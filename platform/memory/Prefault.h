#pragma once
// Memory that is about to be written whole (a decoded picture): its pages are
// made present in one request instead of one fault per page as the writing
// reaches them, which costs several times more on some machines.
#include <cstddef>

namespace plat {

// Makes the whole pages of the block present and writable; nothing happens
// where the system cannot do it in one request (the pages then come on first
// use as usual). The contents are unchanged.
void PrefaultForWriting(void* data, size_t bytes);

} // namespace plat
