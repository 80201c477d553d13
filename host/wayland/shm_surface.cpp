#include "host/wayland/shm_surface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "host/software_surface.h"
#include "runtime/checked.h"
#include "runtime/colour.h"
#include "runtime/enlarge.h"
#include "runtime/error.h"
#include "runtime/row_changes.h"

namespace host::wayland {
namespace raster = runtime::raster;

namespace {

// Two buffers serve a compositor that shows one while the next is written;
// the third, one that holds a buffer for a frame longer. Beyond that, a
// present asks the compositor what it let go, and if nothing, leaves what
// changed to the next present.
constexpr size_t kMostBuffers = 3;
// A buffer left free at this many presents in a row is more than the
// compositor needs, and its memory is given back.
constexpr int kSparePresents = 10;
// Beyond this many parts told the compositor, they are merged.
constexpr size_t kMostParts = 256;
// A compositor that shows a surface tells so within a frame of its screen;
// one that has not in this long does not show it.
constexpr auto kUnseenAfter = std::chrono::milliseconds(150);

[[noreturn]] void Fail(const char* what) { throw runtime::Error(runtime::ErrorKind::Host, what); }

// Shared memory is held a page at a time.
constexpr int kPage = 4096;

// Shared memory of the size given, its file open for the compositor.
int SharedFile(size_t size) {
  const int file = memfd_create("fractal-tree", MFD_CLOEXEC);
  if (file >= 0 && ftruncate(file, static_cast<off_t>(size)) == 0) return file;
  if (file >= 0) close(file);
  Fail("cannot share the window's pixels");
}

// Where a part of the picture shows in a frame, as the placement enlarges it.
raster::Rect Placed(const runtime::Placement& placement, const raster::Rect& part) {
  return {placement.left + part.x * placement.scale, placement.top + part.y * placement.scale,
          part.width * placement.scale, part.height * placement.scale};
}

// How many of a frame's pixels a length of the picture covers, as placed.
int Extent(int length, const runtime::Placement& placement) {
  return placement.reduction > 1 ? runtime::Reduced(length, placement.reduction) : length * placement.scale;
}

}  // namespace

// Where a buffer's rows lie in its shared memory: one after the other; or,
// where the picture leaves a page or more of each row beside it, each row a
// whole number of pages long and the picture's part of it starting a page,
// so that the pages written, and held, are only the picture's.
struct ShmSurface::Rows {
  int stride;      // pixels from a row's start to the next's
  int offset = 0;  // bytes before the first row

  Rows(int width, int pictureWidth, const std::optional<runtime::Placement>& placement) : stride(width) {
    if (!placement || 4 * (width - Extent(pictureWidth, *placement)) < kPage) return;
    stride = (checked::Mul(4, width) + kPage - 1) / kPage * kPage / 4;
    offset = (kPage - 4 * placement->left % kPage) % kPage;
  }
};

// One buffer of shared memory the size of the surface, and the tiles of the
// picture changed since it was written.
class ShmSurface::Buffer {
 public:
  Buffer(wl_shm* shm, wl_event_queue* queue, int width, int height, const Rows& rows)
      : width_(width), height_(height), stride_(rows.stride) {
    const int32_t size = checked::Add(rows.offset, checked::Mul(checked::Mul(4, stride_), height));
    size_ = static_cast<size_t>(size);
    const int file = SharedFile(size_);
    void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
      close(file);
      Fail("cannot share the window's pixels");
    }
    mapped_ = memory;
    memory_ = static_cast<uint32_t*>(memory) + rows.offset / 4;
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, size);
    buffer_ = wl_shm_pool_create_buffer(pool, rows.offset, width, height, 4 * stride_, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(file);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer_), queue);
    static constexpr wl_buffer_listener kListener{Released};
    wl_buffer_add_listener(buffer_, &kListener, this);
  }

  ~Buffer() {
    wl_buffer_destroy(buffer_);
    munmap(mapped_, size_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool held() const { return held_; }
  // How many presents in a row found it free and took another.
  int spare() const { return spare_; }
  void Passed() { spare_ = held_ ? 0 : spare_ + 1; }

  // Marks tiles of the picture as changed since this buffer was written, or
  // the whole where none are given.
  void Behind(const raster::Tiles* changed) {
    if (!changed) {
      behind_.reset();
    } else if (behind_) {
      behind_->Add(*changed);
    }
  }

  // Brings the buffer up to the picture: where it is behind, only the
  // picture's pixels that differ from those it last wrote here, each filled
  // in as a block of the placement's scale. Beside the picture the buffer
  // is written once, and only where the background is not the black that
  // shared memory starts as.
  void CatchUp(const SoftwareSurface& picture, const runtime::Placement& placement) {
    const raster::Image& from = picture.pixels();
    const uint32_t background = picture.backgroundPixel();
    if (fresh_ && background != 0) {
      for (int y = 0; y < height_; ++y) std::fill_n(memory_ + static_cast<ptrdiff_t>(y) * stride_, width_, background);
    }
    fresh_ = false;
    if (!behind_ || placement.reduction > 1) {
      const raster::Image placed{memory_ + static_cast<ptrdiff_t>(placement.top) * stride_ + placement.left, stride_,
                                 std::min(Extent(from.width, placement), width_ - placement.left),
                                 std::min(Extent(from.height, placement), height_ - placement.top)};
      raster::Enlarge(from, placed, {placement.scale, 0, 0, placement.reduction}, background);
      written_.resize(static_cast<size_t>(from.width) * static_cast<size_t>(from.height));
      for (int y = 0; y < from.height; ++y) {
        std::copy_n(from.pixels + static_cast<ptrdiff_t>(y) * from.stride, from.width,
                    written_.data() + static_cast<ptrdiff_t>(y) * from.width);
      }
    } else {
      for (const raster::Rect& part : behind_->Runs()) CatchUp(from, placement, part);
    }
    behind_.emplace(picture.width(), picture.height());
  }

  // The buffer's pixels as a surface that frames are drawn into straight,
  // which knows what it drew there.
  SoftwareSurface& Drawn(runtime::Colour background) {
    if (!drawn_) {
      drawn_ = std::make_unique<SoftwareSurface>(raster::Image{memory_, stride_, width_, height_}, runtime::kXrgb,
                                                 background);
    }
    return *drawn_;
  }

  // Hands the buffer to the compositor, which holds it until it lets it go.
  void Attach(wl_surface* surface) {
    wl_surface_attach(surface, buffer_, 0, 0);
    held_ = true;
  }

 private:
  static void Released(void* data, wl_buffer* /*buffer*/) { static_cast<Buffer*>(data)->held_ = false; }

  void CatchUp(const raster::Image& from, const runtime::Placement& placement, const raster::Rect& part) {
    const int scale = placement.scale;
    for (int y = part.y; y < part.y + part.height; ++y) {
      const uint32_t* row = from.pixels + static_cast<ptrdiff_t>(y) * from.stride + part.x;
      uint32_t* written = written_.data() + static_cast<ptrdiff_t>(y) * from.width + part.x;
      changes_.ForEachRun(row, written, part.width, [&](int x, int length) {
        uint32_t* block = memory_ + static_cast<ptrdiff_t>(placement.top + y * scale) * stride_ + placement.left +
                          static_cast<ptrdiff_t>(part.x + x) * scale;
        for (int line = 0; line < scale; ++line, block += stride_) std::fill_n(block, length * scale, row[x]);
      });
      std::copy_n(row, part.width, written);
    }
  }

  int width_;
  int height_;
  int stride_;
  size_t size_;
  void* mapped_;
  uint32_t* memory_;
  wl_buffer* buffer_;
  bool fresh_ = true;  // as made: black
  bool held_ = false;
  int spare_ = 0;
  std::optional<raster::Tiles> behind_;  // none: the whole, as at first
  std::vector<uint32_t> written_;        // the picture as last written here
  raster::RowChanges changes_;
  std::unique_ptr<SoftwareSurface> drawn_;
};

// Frames drawn into the picture, and shown from there.
class ShmSurface::PicturePresenter final : public Presenter {
 public:
  PicturePresenter(ShmSurface& surface, SoftwareSurface& picture) : surface_(surface), picture_(picture) {}

  runtime::Surface& surface() override { return picture_; }

 private:
  void PresentWhole() override { surface_.Show(picture_, nullptr); }
  void PresentChanges(const raster::Tiles& changed) override { surface_.Show(picture_, &changed); }

  ShmSurface& surface_;
  SoftwareSurface& picture_;
};

// Frames drawn straight into the buffer handed over next, where the buffers
// have the picture's size: nothing is copied. Each buffer clears what it drew
// itself, so a tick that begins by clearing needs nothing of the frames
// drawn into the others; one that does not is first given the last frame.
// The compositor is told what changed since the frame it shows: what this
// frame changed in its buffer, and what the frame before changed in its.
class ShmSurface::DirectPresenter final : public Presenter, private runtime::Surface {
 public:
  DirectPresenter(ShmSurface& surface, SoftwareSurface& picture)
      : surface_(surface),
        picture_(picture),
        background_(runtime::ColourOf(picture.format().Channels(picture.backgroundPixel()))),
        last_(&picture),
        shown_(picture.width(), picture.height(), true) {}

  runtime::Surface& surface() override { return *this; }
  void KeepLastFrame() override {
    if (last_ != &picture_) picture_.CopyFrom(*last_);
  }

 private:
  void Cls() override { Target(true).Cls(); }
  void Line(float x1, float y1, float x2, float y2, runtime::Colour colour) override {
    Target(false).Line(x1, y1, x2, y2, colour);
  }

  // Where this tick draws: a buffer the compositor does not hold, or the
  // picture while it holds them all.
  SoftwareSurface& Target(bool clearing) {
    if (target_) return *target_;
    buffer_ = surface_.FreeBuffer(Rows(surface_.width_, picture_.width(), std::nullopt));
    target_ = buffer_ ? &buffer_->Drawn(background_) : &picture_;
    if (!clearing && target_ != last_) target_->CopyFrom(*last_);
    return *target_;
  }

  // The last frame again, or the one just drawn.
  void PresentWhole() override {
    Target(false);
    Hand(true);
  }

  // The frame just drawn; or, where it was drawn into the picture instead,
  // the picture.
  void PresentChanges(const raster::Tiles& changed) override {
    if (!target_) {
      if (!changed.Bounds()) return;
      last_ = &picture_;
      Target(false);
    }
    Hand(false);
  }

  void Hand(bool whole) {
    SoftwareSurface& drawn = *target_;
    Buffer* buffer = buffer_;
    target_ = nullptr;
    buffer_ = nullptr;
    last_ = &drawn;
    if (!buffer || !surface_.ready_) return;
    raster::Tiles changes = drawn.TakeChanges();
    if (whole) changes.MarkAll();
    raster::Tiles damage = changes;
    damage.Add(shown_);
    shown_ = std::move(changes);
    // One rectangle around the damage: the compositor copies a little more,
    // and the program tells it in one request instead of dozens.
    std::vector<raster::Rect> around;
    if (const std::optional<raster::Rect> bounds = damage.Bounds()) around.push_back(*bounds);
    surface_.Commit(*buffer, std::move(around));
  }

  ShmSurface& surface_;
  SoftwareSurface& picture_;
  runtime::Colour background_;
  SoftwareSurface* last_;              // where the last frame was drawn
  SoftwareSurface* target_ = nullptr;  // where the tick under way draws
  Buffer* buffer_ = nullptr;           // the buffer of that, if it is one
  raster::Tiles shown_;                // what the frame the compositor shows changed in its buffer
};

ShmSurface::ShmSurface(wl_display* display, wl_surface* surface, wl_shm* shm, std::function<void()> seenAgain)
    : display_(display),
      surface_(surface),
      shm_(shm),
      seenAgain_(std::move(seenAgain)),
      released_(wl_display_create_queue(display)) {}

ShmSurface::~ShmSurface() {
  if (frame_) wl_callback_destroy(frame_);
  buffers_.clear();
  wl_event_queue_destroy(released_);
}

void ShmSurface::Resize(int width, int height, std::optional<runtime::Placement> placement) {
  if (width == width_ && height == height_ && placement == placement_) return;
  width_ = width;
  height_ = height;
  placement_ = placement;
  buffers_.clear();
  unshown_.reset();
}

bool ShmSurface::Visible() {
  const bool visible =
      ready_ && width_ > 0 && (!frame_ || std::chrono::steady_clock::now() - frameAsked_ < kUnseenAfter);
  if (!visible) unseen_ = true;
  return visible;
}

std::unique_ptr<Presenter> ShmSurface::OwnPresenter(SoftwareSurface& picture) {
  if (picture.format() != runtime::kXrgb) Fail("the picture is not in the window's pixel format");
  if (!placement_ && width_ == picture.width() && height_ == picture.height()) {
    return std::make_unique<DirectPresenter>(*this, picture);
  }
  return std::make_unique<PicturePresenter>(*this, picture);
}

BackBuffer ShmSurface::Back() { Fail("a Wayland surface is drawn only through its own presenter"); }

void ShmSurface::Present(const std::vector<raster::Rect>& /*damage*/) {
  Fail("a Wayland surface is drawn only through its own presenter");
}

void ShmSurface::Show(const SoftwareSurface& picture, const raster::Tiles* changed) {
  if (width_ <= 0) return;
  for (const auto& buffer : buffers_) buffer->Behind(changed);
  if (!changed) {
    unshown_.reset();
  } else if (unshown_) {
    unshown_->Add(*changed);
  }
  if (!ready_ || (unshown_ && !unshown_->Bounds())) return;
  const runtime::Placement placement =
      placement_.value_or(runtime::Fit(picture.width(), picture.height(), width_, height_));
  Buffer* buffer = FreeBuffer(Rows(width_, picture.width(), placement));
  if (!buffer) return;

  buffer->CatchUp(picture, placement);
  std::vector<raster::Rect> damage;
  if (unshown_ && placement.reduction == 1) {
    for (const raster::Rect& part : unshown_->Runs()) damage.push_back(Placed(placement, part));
  } else {
    damage = {{0, 0, width_, height_}};
  }
  unshown_.emplace(picture.width(), picture.height());
  Commit(*buffer, std::move(damage));
}

void ShmSurface::Commit(Buffer& buffer, std::vector<raster::Rect> damage) {
  buffer.Attach(surface_);
  for (const auto& other : buffers_) other->Passed();
  std::erase_if(buffers_, [](const auto& other) { return other->spare() >= kSparePresents; });
  if (damage.size() > kMostParts) damage = raster::Bands(std::move(damage));
  if (damage.size() > kMostParts) damage = {{0, 0, width_, height_}};
  for (const raster::Rect& part : damage) wl_surface_damage_buffer(surface_, part.x, part.y, part.width, part.height);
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

ShmSurface::Buffer* ShmSurface::FreeBuffer(const Rows& rows) {
  const auto released = [&]() -> Buffer* {
    for (const auto& buffer : buffers_) {
      if (!buffer->held()) return buffer.get();
    }
    return nullptr;
  };
  wl_display_dispatch_queue_pending(display_, released_);
  if (Buffer* buffer = released()) return buffer;
  if (buffers_.size() < kMostBuffers) {
    buffers_.push_back(std::make_unique<Buffer>(shm_, released_, width_, height_, rows));
    return buffers_.back().get();
  }
  // The compositor may have let one go since its words were last read.
  wl_display_roundtrip_queue(display_, released_);
  return released();
}

}  // namespace host::wayland
