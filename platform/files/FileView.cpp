#include "platform/files/FileView.h"

#include "platform/files/DiskFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

FileView::~FileView()
{
    Close();
}

FileView::FileView(FileView&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0)),
      mOpen(std::exchange(other.mOpen, false))
{
}

FileView& FileView::operator=(FileView&& other) noexcept
{
    if (this != &other) {
        Close();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
        mOpen = std::exchange(other.mOpen, false);
    }
    return *this;
}

bool FileView::Open(const std::string& name)
{
    Close();
    const std::string path = ResolvePath(name);
    if (path.empty())
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size > 0) {
        void* view = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        mData = static_cast<const uint8_t*>(view);
    }
    ::close(fd); // the mapping keeps the file's pages
    mSize = uint64_t(st.st_size);
    mOpen = true;
    return true;
}

void FileView::Forget(uint64_t offset, uint64_t size) const
{
    if (!mData || offset >= mSize || size == 0)
        return;
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    const uint64_t end = std::min(mSize, offset + std::min(size, mSize - offset));
    const uint64_t first = offset / page * page;
    const uint64_t last = (end + page - 1) / page * page; // the mapping covers its last page whole
    // A read-only private view holds no page of its own: what it lets go are
    // the file's pages, read in again on the next touch.
    ::madvise(const_cast<uint8_t*>(mData) + first, size_t(last - first), MADV_DONTNEED);
}

void FileView::Close()
{
    if (mData)
        ::munmap(const_cast<uint8_t*>(mData), size_t(mSize));
    mData = nullptr;
    mSize = 0;
    mOpen = false;
}

} // namespace plat
