#include "host/wayland/shm_surface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "runtime/checked.h"
#include "runtime/error.h"
#include "runtime/tiles.h"

namespace host::wayland {
namespace raster = runtime::raster;

namespace {

// Two buffers serve a compositor that shows one while the next is written;
// the third, one that holds a buffer for a frame longer. Beyond that, a
// present asks the compositor what it let go, and if nothing, leaves what
// changed to the next present.
constexpr size_t kMostBuffers = 3;
// Beyond this many parts not yet written into a buffer, or not yet told the
// compositor, they are merged.
constexpr size_t kMostParts = 256;
// A compositor that shows a surface tells so within a frame of its screen;
// one that has not in this long does not show it.
constexpr auto kUnseenAfter = std::chrono::milliseconds(150);

[[noreturn]] void Fail(const char* what) { throw runtime::Error(runtime::ErrorKind::Host, what); }

// Too many parts, as an enlarged picture's runs of tiles are, merged into
// the bands of rows they cover, or the whole where even those are too many.
std::vector<raster::Rect> Fewest(std::vector<raster::Rect> parts, int width, int height) {
  std::vector<raster::Rect> bands = raster::Bands(std::move(parts));
  if (bands.size() > kMostParts) return {{0, 0, width, height}};
  return bands;
}

}  // namespace

// One buffer of shared memory the size of the surface's pixels, and the
// parts of it that are behind them.
class ShmSurface::Buffer {
 public:
  Buffer(wl_shm* shm, int width, int height)
      : width_(width), height_(height), size_(static_cast<size_t>(checked::Mul(checked::Mul(4, width), height))) {
    const int file = memfd_create("fractal-tree", MFD_CLOEXEC);
    void* memory = file < 0 || ftruncate(file, static_cast<off_t>(size_)) != 0
                       ? MAP_FAILED
                       : mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
      if (file >= 0) close(file);
      Fail("cannot share the window's pixels");
    }
    memory_ = static_cast<uint8_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(size_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width_, height_, width_ * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(file);
    static constexpr wl_buffer_listener kListener{Released};
    wl_buffer_add_listener(buffer_, &kListener, this);
  }

  ~Buffer() {
    wl_buffer_destroy(buffer_);
    munmap(memory_, size_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool held() const { return held_; }

  // Marks parts of the surface's pixels as changed since this buffer was
  // written.
  void Behind(const std::vector<raster::Rect>& parts) {
    behind_.insert(behind_.end(), parts.begin(), parts.end());
    if (behind_.size() > kMostParts) behind_ = Fewest(std::move(behind_), width_, height_);
  }

  // Brings the buffer up to the surface's pixels, and hands it to the
  // compositor, which holds it until it lets it go.
  void Attach(wl_surface* surface, const std::vector<uint32_t>& pixels) {
    const auto* from = reinterpret_cast<const uint8_t*>(pixels.data());
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (const raster::Rect& part : behind_) {
      for (int row = 0; row < part.height; ++row) {
        const size_t at = static_cast<size_t>(part.y + row) * stride + static_cast<size_t>(part.x) * 4;
        std::memcpy(memory_ + at, from + at, static_cast<size_t>(part.width) * 4);
      }
    }
    behind_.clear();
    wl_surface_attach(surface, buffer_, 0, 0);
    held_ = true;
  }

 private:
  static void Released(void* data, wl_buffer* /*buffer*/) { static_cast<Buffer*>(data)->held_ = false; }

  int width_;
  int height_;
  size_t size_;
  uint8_t* memory_;
  wl_buffer* buffer_;
  bool held_ = false;
  // Every pixel, at first.
  std::vector<raster::Rect> behind_{{0, 0, width_, height_}};
};

ShmSurface::ShmSurface(wl_display* display, wl_surface* surface, wl_shm* shm, std::function<void()> seenAgain)
    : display_(display), surface_(surface), shm_(shm), seenAgain_(std::move(seenAgain)) {}

ShmSurface::~ShmSurface() {
  if (frame_) wl_callback_destroy(frame_);
  buffers_.clear();
}

void ShmSurface::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  buffers_.clear();
  unshown_.clear();
  pixels_.assign(static_cast<size_t>(checked::Mul(width, height)), 0);
}

bool ShmSurface::Visible() {
  const bool visible =
      ready_ && width_ > 0 && (!frame_ || std::chrono::steady_clock::now() - frameAsked_ < kUnseenAfter);
  if (!visible) unseen_ = true;
  return visible;
}

BackBuffer ShmSurface::Back() {
  if (width_ <= 0) Fail("the window has no size yet");
  return {{.pixels = pixels_.data(), .stride = width_, .width = width_, .height = height_}, runtime::kXrgb, true};
}

void ShmSurface::Present(const std::vector<raster::Rect>& parts) {
  if (parts.empty() || !ready_) return;
  for (const auto& buffer : buffers_) buffer->Behind(parts);
  unshown_.insert(unshown_.end(), parts.begin(), parts.end());
  Buffer* buffer = FreeBuffer();
  if (!buffer) return;
  buffer->Attach(surface_, pixels_);
  if (unshown_.size() > kMostParts) unshown_ = Fewest(std::move(unshown_), width_, height_);
  for (const raster::Rect& part : unshown_) wl_surface_damage_buffer(surface_, part.x, part.y, part.width, part.height);
  unshown_.clear();
  if (!frame_) {
    frame_ = wl_surface_frame(surface_);
    static constexpr wl_callback_listener kListener{FrameShown};
    wl_callback_add_listener(frame_, &kListener, this);
    frameAsked_ = std::chrono::steady_clock::now();
  }
  wl_surface_commit(surface_);
  wl_display_flush(display_);
}

void ShmSurface::FrameShown(void* data, wl_callback* callback, uint32_t /*time*/) {
  auto& self = *static_cast<ShmSurface*>(data);
  wl_callback_destroy(callback);
  self.frame_ = nullptr;
  if (self.unseen_) {
    self.unseen_ = false;
    self.seenAgain_();
  }
}

ShmSurface::Buffer* ShmSurface::FreeBuffer() {
  const auto released = [&]() -> Buffer* {
    for (const auto& buffer : buffers_) {
      if (!buffer->held()) return buffer.get();
    }
    return nullptr;
  };
  if (Buffer* buffer = released()) return buffer;
  if (buffers_.size() < kMostBuffers) {
    buffers_.push_back(std::make_unique<Buffer>(shm_, width_, height_));
    return buffers_.back().get();
  }
  // The compositor may have let one go since its words were last read.
  wl_display_roundtrip(display_);
  return released();
}

}  // namespace host::wayland
