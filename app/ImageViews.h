// Filling the main window's views from the image, rebuilding the image from them, and saving.
//
// Which store holds an edit until the image is saved (a save and an upload rebuild the image from
// the views first):
// - The views: satellites (the LNB choice), transponders (their cells, new ones and deleted ones)
//   and the order of the channels of each kind. Only the rebuild writes them (StoreSatellites,
//   StoreTransponders, StoreOrderLists).
// - The image, written at once through TDBImage: a channel's fields when its record changes
//   (StoreChannelRecord), channel slots taken and freed, a new channel's entry in its order list,
//   transponder ids taken, the favourite groups' lists, and genres set by a drop on a genre list.
//   The channel view shows the channel fields too, and the rebuild writes them again
//   (StoreChannels); the favourites view shows the image's lists with the names and SIDs the
//   image holds.
// The rebuild reads the views' data controllers in record order (storage order, not the displayed
// order).
#pragma once

#include <functional>
#include <vector>

#include "app/DBImage.h"
#include "app/ViewColumns.h"
#include "platform/rtl/Variants.h"

class TqvCustomDataController;

struct TImageViews {
  TqvCustomDataController* Satellites = nullptr;
  TqvCustomDataController* Transponders = nullptr;
  TqvCustomDataController* Channels = nullptr;
};

// Filling the views: each view is emptied and gets one record per table entry, inside an
// update bracket. The views' items and value types are set up by their owner.
void LoadSatelliteView(const TDBImage& image, TqvCustomDataController& satellites);
void LoadTransponderView(const TDBImage& image, TqvCustomDataController& transponders);
// TV channels first (CH_SEQ from 1), then radio channels (CH_SEQ from 1 again).
void LoadChannelView(const TDBImage& image, TqvCustomDataController& channels);
// A transponder as the channel view's transponder column offers it: frequency, polarisation and
// symbol rate ("10943(H)22000"), the 32-bit values unsigned.
String TransponderChoiceText(const TTransponderEntry& tp);
// Four lower-case hexadecimal digits, as SIDs and PIDs are shown.
String HexFieldText(uint16_t value);

// A PID or SID column's text as a 16-bit number: one to four hexadecimal digits of either case.
// The cell editor refuses what this refuses, so whatever a cell shows can be stored.
bool TryHexFieldValue(const String& text, uint16_t& value);
// As TryHexFieldValue; EConvertError for a text it refuses.
uint16_t HexFieldValue(const String& text);

// One channel record's values: its number in the view, the slot's fields and the slot.
void SetChannelRecord(TqvCustomDataController& dc, Integer record, Integer seq, uint16_t slot,
                      const TChannelFields& ch);
// Writes one channel record into the slot its CH_NO names (the channel record mapping).
void StoreChannelRecord(TDBImage& image, TqvCustomDataController& channels, Integer record);
// One transponder record's values as the image holds them; raises for a value that is no number.
TTransponderEntry TransponderRecordEntry(TqvCustomDataController& transponders, Integer record);

void StoreSatellites(TDBImage& image, TqvCustomDataController& satellites);
void StoreTransponders(TDBImage& image, TqvCustomDataController& transponders);
void StoreOrderLists(TDBImage& image, TqvCustomDataController& channels);
void StoreChannels(TDBImage& image, TqvCustomDataController& channels);

// The image a save writes, in memory: target takes source's bytes and the four rebuild steps
// write the views over them. Raises what a step raised, leaving target half rebuilt; source is
// never touched. A target kept between calls is reused without an allocation. Running out of
// memory raises EOutOfMemory, as every failure of the rebuild is the library's own exception.
void RebuildImageInto(const TDBImage& source, const TImageViews& views, TDBImage& target);

// Runs the four rebuild steps on a copy of the image and commits the copy only when all of them
// succeed, so that a failure never leaves the image half rebuilt. Raises what a step raised
// (EOutOfMemory where memory ran out).
void RebuildImage(TDBImage& image, const TImageViews& views);

// The views' values in record order, each view's after its record count, but for the first
// column, which the transponder and channel views renumber as they show rows (the satellites'
// is read-only). With the image's own bytes (the edits written at once) they hold every edit,
// where no rebuild can tell one. Running out of memory raises EOutOfMemory.
std::vector<Variant> StoredViewValues(const TImageViews& views);
// Whether two lists of StoredViewValues are equal: values of the same type and value, so that
// no comparison converts or raises.
bool SameStoredViewValues(const std::vector<Variant>& a, const std::vector<Variant>& b);

namespace SaveTexts {
constexpr const char* WriteFailed = "failed file save.";
constexpr const char* RebuildFailed = "Error saving file.";
}  // namespace SaveTexts

// The editor's message followed by why, on a line of its own ("" adds nothing).
String MessageWithReason(const String& message, const String& reason);

// Rebuilds the image and writes it to the file. The user is told of a failure through `report`
// with the editor's message ("failed file save." for the write, "Error saving file." for the
// rebuild) followed by the reason (the system's error, or what the rebuild refused); the result
// says whether the file now holds the image.
using TReportProc = std::function<void(const String& message)>;
bool SaveImage(const String& fileName, TDBImage& image, const TImageViews& views, const TReportProc& report);
