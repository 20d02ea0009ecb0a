/*
 * Keeps chart items in fixed pages, each stored either as a style number plus an X/Y pair or as a
 * whole record, and rebuilds the full record on every read. push_back and set choose the form, and
 * styleOf numbers styles in a table that lasts until clear. Per-layer Recent entries let a layer's
 * consecutive points share one pair; set, truncate and clear reset them. StoreItemText and
 * FullItemText split long texts into the data's table and join them back.
 */
#include "ChartData.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Compares doubles by their bits, so -0.0 differs from 0.0 and a NaN matches an identical NaN:
// only exact zeros count as absent, and only identical points share a pair.
uint64_t bitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// An item is kept compact when all it has besides its style is its first
// point: no second point and no text.
bool compactable(const TrcChartItem& item) {
    return bitsOf(item.x2) == 0 && bitsOf(item.y2) == 0 && item.Text.empty();
}

} // namespace

// Everything of an item but its first point.
struct TrcChartItemList::StyleKey {
    int32_t Color, FillColor, ShadowColor, HiLightColor, Tag, LWid, Layer, Param1, Param2, Param3;
    uint8_t PenStyle, ItemClass, ItemKind, Transp, FrameStyle, CoordMode;

    explicit StyleKey(const TrcChartItem& i)
        : Color(i.Color), FillColor(i.FillColor), ShadowColor(i.ShadowColor), HiLightColor(i.HiLightColor), Tag(i.Tag),
          LWid(i.LWid), Layer(i.Layer), Param1(i.Param1), Param2(i.Param2), Param3(i.Param3),
          PenStyle(static_cast<uint8_t>(i.PenStyle)), ItemClass(i.ItemClass), ItemKind(static_cast<uint8_t>(i.ItemKind)),
          Transp(i.Transp), FrameStyle(static_cast<uint8_t>(i.FrameStyle)),
          CoordMode(static_cast<uint8_t>(i.CoordMode)) {}
    bool operator==(const StyleKey&) const = default;
};

struct TrcChartItemList::StyleTable {
    struct Hash {
        std::size_t operator()(const StyleKey& k) const {
            // Folds each of the sixteen fields into the hash with an xor and a multiply, in a
            // fixed order, so keys equal under operator== always hash alike.
            std::size_t h = 1469598103934665603ull;
            for (int32_t v : {k.Color, k.FillColor, k.ShadowColor, k.HiLightColor, k.Tag, k.LWid, k.Layer, k.Param1,
                              k.Param2, k.Param3, int32_t{k.PenStyle}, int32_t{k.ItemClass}, int32_t{k.ItemKind},
                              int32_t{k.Transp}, int32_t{k.FrameStyle}, int32_t{k.CoordMode}})
                h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<StyleKey, uint16_t, Hash> numbers;
};

TrcChartItemList::TrcChartItemList() = default;
TrcChartItemList::~TrcChartItemList() = default;
TrcChartItemList::TrcChartItemList(TrcChartItemList&&) noexcept = default;
TrcChartItemList& TrcChartItemList::operator=(TrcChartItemList&&) noexcept = default;

TrcChartItemList::TrcChartItemList(const TrcChartItemList& other) {
    // Copies by appending each rebuilt item, so the copy gets its own pages, style table and pair
    // sharing rather than pointers into the other list.
    for (std::size_t i = 0; i < other.size(); ++i) push_back(other[i]);
}

TrcChartItemList& TrcChartItemList::operator=(const TrcChartItemList& other) {
    if (this != &other) {
        // Builds the copy first and then moves it in, so a throw while copying leaves this list as
        // it was.
        TrcChartItemList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TrcChartItem TrcChartItemList::operator[](std::size_t i) const {
    const Page& p = page(i);
    const std::size_t k = i & (PageSize - 1);
    if (p.style[k] == Whole) return p.whole[p.slot[k]];
    // A compact item is rebuilt from its style record, which holds X and Y as 0, with its pair put
    // back in.
    TrcChartItem item = styles_[p.style[k]];
    item.x = p.coords[2 * std::size_t{p.slot[k]}];
    item.y = p.coords[2 * std::size_t{p.slot[k]} + 1];
    return item;
}

bool TrcChartItemList::sameStroke(std::size_t i, std::size_t j) const {
    const Page& pi = page(i);
    const Page& pj = page(j);
    const uint16_t si = pi.style[i & (PageSize - 1)], sj = pj.style[j & (PageSize - 1)];
    if (si == sj && si != Whole) return true;
    const TrcChartItem& a = si == Whole ? pi.whole[pi.slot[i & (PageSize - 1)]] : styles_[si];
    const TrcChartItem& b = sj == Whole ? pj.whole[pj.slot[j & (PageSize - 1)]] : styles_[sj];
    return a.Color == b.Color && a.LWid == b.LWid && a.PenStyle == b.PenStyle;
}

uint16_t TrcChartItemList::styleOf(const TrcChartItem& item) {
    const StyleKey key(item);
    if (lastStyle_ != Whole && StyleKey(styles_[lastStyle_]) == key) return lastStyle_;
    if (!lookup_) lookup_ = std::make_unique<StyleTable>();
    auto found = lookup_->numbers.find(key);
    if (found != lookup_->numbers.end()) return lastStyle_ = found->second;
    // Numbers run from 0 to 65534 because 0xFFFF is Whole itself, so once 65535 styles exist, any
    // further new style is stored whole.
    if (styles_.size() >= Whole) return Whole; // table full: kept whole
    TrcChartItem style = item;
    style.x = style.y = 0;
    styles_.push_back(std::move(style));
    const auto number = static_cast<uint16_t>(styles_.size() - 1);
    lookup_->numbers.emplace(key, number);
    return lastStyle_ = number;
}

TrcChartItemList::Page& TrcChartItemList::pageFor(std::size_t i) {
    const std::size_t n = i >> PageBits;
    // Pages are reached in order, so an index needs at most one new page. A page kept by clear or
    // truncate is emptied when its first slot is reused, since its old pairs and whole records are
    // not reset anywhere else.
    if (n == pages_.size()) pages_.push_back(std::make_unique<Page>());
    Page& p = *pages_[n];
    if ((i & (PageSize - 1)) == 0) {
        p.coords.clear();
        p.whole.clear();
        p.coords.reserve(PageSize);
    }
    return p;
}

void TrcChartItemList::push_back(const TrcChartItem& item) {
    const std::size_t i = size_;
    Page& p = pageFor(i);
    const std::size_t k = i & (PageSize - 1);
    const uint16_t style = compactable(item) ? styleOf(item) : Whole;
    if (style == Whole) {
        p.whole.push_back(item);
        p.slot[k] = static_cast<uint16_t>(p.whole.size() - 1);
    } else {
        const std::size_t n = i >> PageBits;
        Recent* recent = item.Layer >= 1 && item.Layer <= RecentLayers ? &recent_[item.Layer - 1] : nullptr;
        // Pairs are shared only within one page, since slots index that page's coords. Example: a
        // line end at (3, 4) on layer 2, followed on the same page by an item at (3, 4) on layer
        // 2, reuses that pair.
        if (recent && recent->page == n && bitsOf(p.coords[2 * std::size_t{recent->slot}]) == bitsOf(item.x) &&
            bitsOf(p.coords[2 * std::size_t{recent->slot} + 1]) == bitsOf(item.y)) {
            p.slot[k] = recent->slot;
        } else {
            p.coords.push_back(item.x);
            p.coords.push_back(item.y);
            p.slot[k] = static_cast<uint16_t>(p.coords.size() / 2 - 1);
            if (recent) *recent = {n, p.slot[k]};
        }
    }
    p.style[k] = style;
    ++size_;
    // A full page gives back what its pairs did not need.
    if (k == PageSize - 1) p.coords.shrink_to_fit();
}

void TrcChartItemList::set(std::size_t i, const TrcChartItem& item) {
    Page& p = *pages_[i >> PageBits];
    const std::size_t k = i & (PageSize - 1);
    const uint16_t style = compactable(item) ? styleOf(item) : Whole;
    if (style == Whole) {
        if (p.style[k] == Whole) {
            // An item that is already whole is overwritten in place. Any other case appends, and
            // the old pair or record stays in the page, no longer used by this item.
            p.whole[p.slot[k]] = item;
            return;
        }
        p.whole.push_back(item);
        p.slot[k] = static_cast<uint16_t>(p.whole.size() - 1);
    } else {
        // A pair may be shared: the new point gets a pair of its own.
        p.coords.push_back(item.x);
        p.coords.push_back(item.y);
        p.slot[k] = static_cast<uint16_t>(p.coords.size() / 2 - 1);
    }
    p.style[k] = style;
    // The replaced item may have been a layer's remembered pair, so sharing starts afresh.
    forgetRecent();
}

void TrcChartItemList::forgetRecent() {
    for (Recent& r : recent_) r = Recent{};
}

void TrcChartItemList::truncate(std::size_t n) {
    if (n >= size_) return;
    std::vector<TrcChartItem> kept;
    // Example with n = 5000: first is 4096 and items 4096 to 4999 are copied out. Size drops to
    // 4096, and pushing them back resets page 1 through pageFor. Styles are kept, so the rebuilt
    // items find their old numbers.
    kept.reserve(n & (PageSize - 1));
    const std::size_t first = n & ~(PageSize - 1);
    for (std::size_t i = first; i < n; ++i) kept.push_back((*this)[i]);
    pages_.resize(std::min(pages_.size(), std::max<std::size_t>(KeptPages, (n >> PageBits) + 1)));
    size_ = first;
    forgetRecent();
    for (const TrcChartItem& item : kept) push_back(item);
}

void TrcChartItemList::clear() {
    // A chart cleared for every frame reuses its first pages instead of
    // allocating and faulting them in again; a long list gives the rest back.
    if (pages_.size() > KeptPages) pages_.resize(KeptPages);
    size_ = 0;
    styles_.clear();
    lookup_.reset();
    lastStyle_ = Whole;
    forgetRecent();
}

std::size_t TrcChartItemList::bytesUsed() const {
    std::size_t bytes = styles_.capacity() * sizeof(TrcChartItem);
    for (const auto& p : pages_)
        bytes += sizeof(Page) + p->coords.capacity() * sizeof(double) + p->whole.capacity() * sizeof(TrcChartItem);
    return bytes;
}

void StoreItemText(TrcChartData& data, TrcChartItem& item, const std::string& text) {
    // LWid is set to 0 first, so a short text or a full table leaves no slot number. Example: a
    // 20-character text with 3 slots taken keeps 15 characters and gets LWid 4.
    item.LWid = 0;
    if (text.size() <= MaxShortText) {
        item.Text = text;
        return;
    }
    item.Text = text.substr(0, MaxShortText);
    if (data.NumLongTextsData() < MaxLongTexts) {
        data.LongTextsData.push_back(text);
        item.LWid = data.NumLongTextsData();
    }
}

const std::string& FullItemText(const TrcChartData& data, const TrcChartItem& item) {
    // An LWid outside 1 to the table's size, such as 0 or a negative value, falls back to the
    // item's own text.
    if (item.LWid >= 1 && item.LWid <= data.NumLongTextsData()) return data.LongTextsData[item.LWid - 1];
    return item.Text;
}

} // namespace platform
