/*
 * Builds the station's replies into a ByteWriter sized up front. The code-table reply has two
 * forms. One takes each market's descriptor and records directly. The other splits a loaded
 * CodeTable, whose records hold Shanghai first and whose Shenzhen starts count from the table's
 * beginning, then hands the parts to the first form. The text, station-info and password replies
 * each set the header's type before writing it.
 */
#include "protocol/reply_writer.h"

#include <algorithm>

#include "protocol/request_type.h"

namespace yilan::protocol {

void FillCategoryRanges(MarketInfo& market, std::span<const CodeRecord> records) {
  // There is always at least one bucket, and category indexes past the last bucket are counted in
  // it.
  const int n = std::max(market.CategoryCount(), 1);
  std::vector<int> counts(static_cast<size_t>(n), 0);
  for (const CodeRecord& record : records) {
    ++counts[std::min<size_t>(CategoryOf(record.code.type), static_cast<size_t>(n - 1))];
  }
  // Starts are running sums of the counts: counts 3, 0, 5 give starts 0, 3, 3. These match the
  // records only when the records are ordered by category.
  int start = 0;
  for (int k = 0; k < n; ++k) {
    market.categories[k].start = static_cast<int16_t>(start);
    market.categories[k].count = static_cast<int16_t>(counts[k]);
    start += counts[k];
  }
}

void WriteWireCodeRecord(ByteWriter& writer, const CodeRecord& record) {
  writer.U8(0);
  writer.Text(std::string_view(record.name.data(), record.name.size()));
  writer.U8(record.code.type);
  writer.Text(record.code.Chars());
  writer.I32(record.previous_close);
  writer.I32(record.second_value);
  // The abbreviation is cut at its first NUL and padded with spaces to its width.
  std::string_view abbreviation(record.abbreviation.data(), CodeRecord::kAbbreviationWidth);
  writer.FixedText(abbreviation.substr(0, abbreviation.find('\0')), CodeRecord::kAbbreviationWidth,
                   ' ');
}

std::vector<uint8_t> BuildCodeTableReply(const ReplyHeader& header, const MarketInfo& shanghai,
                                         std::span<const CodeRecord> shanghai_records,
                                         const MarketInfo& shenzhen,
                                         std::span<const CodeRecord> shenzhen_records) {
  const size_t count = shanghai_records.size() + shenzhen_records.size();
  ByteWriter writer(CodeTable::kRecordsOffset + count * CodeTable::kWireRecordSize);
  ReplyHeader typed = header;
  typed.type = request_type::kCodeTable;
  typed.Write(writer);
  writer.I32(static_cast<int32_t>(count));
  // Shenzhen comes first on the wire, for both the descriptors and the records, although the
  // parameters list Shanghai first.
  shenzhen.Write(writer);
  shanghai.Write(writer);
  for (const CodeRecord& record : shenzhen_records) WriteWireCodeRecord(writer, record);
  for (const CodeRecord& record : shanghai_records) WriteWireCodeRecord(writer, record);
  return writer.Take();
}

std::vector<uint8_t> BuildCodeTableReply(const ReplyHeader& header, const CodeTable& table) {
  const MarketInfo& shanghai = table.Shanghai();
  MarketInfo shenzhen = table.Shenzhen();
  // Example: with Shanghai ending at 1200, a Shenzhen start of 1200 becomes 0.
  const int shanghai_total = table.HasTable() ? shanghai.MarketEnd() : 0;
  for (int k = 0; k < shenzhen.CategoryCount(); ++k) {
    shenzhen.categories[k].start =
        static_cast<int16_t>(shenzhen.categories[k].start - shanghai_total);
  }
  std::span<const CodeRecord> records = table.records();
  // The split point is kept between 0 and the record count.
  const size_t split = std::min(records.size(), static_cast<size_t>(std::max(shanghai_total, 0)));
  return BuildCodeTableReply(header, shanghai, records.first(split), shenzhen,
                             records.subspan(split));
}

std::vector<uint8_t> BuildTextReply(ReplyHeader header, RequestType type, std::string_view gbk) {
  gbk = gbk.substr(0, gbk.find('\0'));
  ByteWriter writer(ReplyHeader::kSize + 4 + gbk.size() + 1);
  header.type = type;
  header.Write(writer);
  // Text after the first NUL is dropped, and L counts the terminator: "abc" gives L = 4 and 36
  // bytes in all.
  writer.I32(static_cast<int32_t>(gbk.size() + 1));
  writer.Text(gbk);
  writer.U8(0);
  return writer.Take();
}

std::vector<uint8_t> BuildStationInfoReply(ReplyHeader header, const StationInfo& info) {
  ByteWriter writer(StationInfo::kSize);
  header.type = request_type::kStationInfo;
  header.Write(writer);
  std::string_view name = info.name;
  std::string_view web = info.web_text;
  // Each field is cut one byte short of its width and padded with zeros, so at least one NUL ends
  // it.
  writer.FixedText(name.substr(0, StationInfo::kNameWidth - 1), StationInfo::kNameWidth, 0);
  writer.FixedText(web.substr(0, StationInfo::kWebTextWidth - 1), StationInfo::kWebTextWidth, 0);
  writer.I32(info.total_visitors);
  writer.I32(info.visitors_today);
  writer.I32(info.connections);
  writer.U32(info.flags);
  return writer.Take();
}

std::vector<uint8_t> BuildPasswordChangeReply(ReplyHeader header, bool success) {
  ByteWriter writer(ReplyHeader::kSize);
  header.type = request_type::kPasswordChangeResult;
  header.sequence = success ? 1 : 0;
  header.Write(writer);
  return writer.Take();
}

}  // namespace yilan::protocol
