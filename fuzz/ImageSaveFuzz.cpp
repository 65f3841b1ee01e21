// The full image target: a sample image patched by the input fills the views, which are rebuilt
// into the image a save would write, in memory (writing the file is the unit tests' part, as is
// saving a saved image again). Whatever the bytes, nothing may crash or touch memory outside the
// image; the rebuild is refused exactly for the images whose order lists cannot be saved, and a
// refused rebuild leaves the image as it was.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ImagePatch.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"
#include "support/ImageViewsFixture.h"

namespace {

// The views' work grows with their records, the rebuild walks every table whatever it holds: the
// template keeps a few transponders and channels listed. The others stay in the table and in their
// slots, where a patch of an id or an end marker brings them back.
const TDBImage& SaveTemplate() {
  static const TDBImage image = [] {
    constexpr size_t TransponderCount = 8, TvListed = 6, RadioListed = 3;
    TDBImage sample = ImagePatch::Template();
    for (bool tv : {true, false}) {
      std::vector<uint16_t> list = sample.OrderList(tv);
      list.resize(std::min(list.size(), tv ? TvListed : RadioListed));
      sample.SetOrderList(tv, list);
    }
    const auto transponders = sample.Transponders();
    for (size_t k = TransponderCount; k < transponders.size(); ++k)
      sample.SetU16(TDBImage::TransponderOffset(transponders[k].first) + ImageLayout::Tp::Id, ImageLayout::EndMark);
    return sample;
  }();
  return image;
}

bool SameBytes(const TDBImage& a, const TDBImage& b) { return std::memcmp(a.Data(), b.Data(), TDBImage::Size) == 0; }

// The rebuild of the views into target; false when it was refused.
bool Rebuilt(const TDBImage& source, const TImageViewsFixture& views, TDBImage& target) {
  try {
    RebuildImageInto(source, views.Views(), target);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The committing rebuild keeps the image whole when it is refused.
void CheckRefusedRebuildKeepsTheImage(const TDBImage& image, const TImageViewsFixture& views) {
  TDBImage copy = image;
  try {
    RebuildImage(copy, views.Views());
  } catch (const Exception&) {
    if (SameBytes(copy, image)) return;
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept between inputs: a run copies into the images and refills the views, without building them.
  static TDBImage image, saved;
  static TImageViewsFixture views;
  // A run frees the records it made: after a run that allocated more than it freed, libFuzzer runs
  // the input again and looks for leaks at length.
  TFinally empty([] {
    for (TqvDataController* view : {views.Satellites, views.Transponders, views.Channels}) view->SetRecordCount(0);
  });
  ImagePatch::Apply(image, SaveTemplate(), data, size);
  views.Load(image);
  const bool savable = image.UnsavableReason().empty();
  if (!Rebuilt(image, views, saved)) {
    if (savable) std::abort();
    CheckRefusedRebuildKeepsTheImage(image, views);
    return 0;
  }
  if (!savable) std::abort();
  saved.AllocChannelSlot(true);
  saved.AllocTransponderId();
  return 0;
}
