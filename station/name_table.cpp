/*
 * Holds the two fixed word tables that security names are built from, and joins chosen words into
 * a name and its abbreviation. Each entry pairs a two-character UTF-8 word with the pinyin
 * initials it has inside that word, so a joined name's abbreviation is just the entries' initials
 * strung together and is never worked out from the characters. PrefixWords and TradeWords expose
 * the tables as spans over static storage, and LiteralWord lets letters and digits pass through
 * JoinWords as their own initials. Several words share initials (华南, 河南, 湖南 and 海南 are all HN), so
 * different names can end up with the same abbreviation.
 */
#include "station/name_table.h"

#include <array>

namespace yilan::station {
namespace {

// Initials as the syllables are read inside the word: 长(chang)春, 厦(xia)门, 成都(du).
constexpr auto kPrefixWords = std::to_array<NameWord>({
    {"浦东", "PD"}, {"金桥", "JQ"}, {"陆家", "LJ"}, {"东方", "DF"}, {"华北", "HB"}, {"华东", "HD"},
    {"华南", "HN"}, {"西南", "XN"}, {"东北", "DB"}, {"江苏", "JS"}, {"浙江", "ZJ"}, {"安徽", "AH"},
    {"福建", "FJ"}, {"江西", "JX"}, {"山东", "SD"}, {"河南", "HN"}, {"湖北", "HB"}, {"湖南", "HN"},
    {"广东", "GD"}, {"广西", "GX"}, {"海南", "HN"}, {"四川", "SC"}, {"贵州", "GZ"}, {"云南", "YN"},
    {"甘肃", "GS"}, {"青海", "QH"}, {"宁夏", "NX"}, {"新疆", "XJ"}, {"内蒙", "NM"}, {"北京", "BJ"},
    {"天津", "TJ"}, {"上海", "SH"}, {"深圳", "SZ"}, {"南京", "NJ"}, {"杭州", "HZ"}, {"苏州", "SZ"},
    {"无锡", "WX"}, {"宁波", "NB"}, {"厦门", "XM"}, {"青岛", "QD"}, {"大连", "DL"}, {"沈阳", "SY"},
    {"武汉", "WH"}, {"成都", "CD"}, {"西安", "XA"}, {"兰州", "LZ"}, {"昆明", "KM"}, {"福州", "FZ"},
    {"广州", "GZ"}, {"珠海", "ZH"}, {"汕头", "ST"}, {"佛山", "FS"}, {"东莞", "DG"}, {"南宁", "NN"},
    {"桂林", "GL"}, {"三亚", "SY"}, {"太原", "TY"}, {"济南", "JN"}, {"郑州", "ZZ"}, {"合肥", "HF"},
    {"南昌", "NC"}, {"长春", "CC"}, {"吉林", "JL"}, {"鞍山", "AS"}, {"本溪", "BX"}, {"唐山", "TS"},
    {"保定", "BD"}, {"中华", "ZH"}, {"中国", "ZG"}, {"华夏", "HX"}, {"长城", "CC"}, {"长江", "CJ"},
    {"黄河", "HH"}, {"泰山", "TS"}, {"黄山", "HS"}, {"峨眉", "EM"}, {"庐山", "LS"}, {"金龙", "JL"},
    {"金山", "JS"}, {"银河", "YH"}, {"星湖", "XH"}, {"新华", "XH"}, {"光明", "GM"}, {"红星", "HX"},
    {"东风", "DF"}, {"国际", "GJ"}, {"天鹅", "TE"}, {"飞乐", "FL"}, {"永久", "YJ"}, {"凤凰", "FH"},
    {"海鸥", "HO"}, {"友谊", "YY"}, {"第一", "DY"}, {"宏图", "HT"}, {"万科", "WK"}, {"申能", "SN"},
    {"宝山", "BS"}, {"振华", "ZH"}, {"华联", "HL"}, {"百联", "BL"}, {"强生", "QS"}, {"大众", "DZ"},
    {"锦江", "JJ"}, {"外运", "WY"}, {"海通", "HT"}, {"南方", "NF"}, {"北方", "BF"}, {"西部", "XB"},
    {"中原", "ZY"}, {"东湖", "DH"}, {"西湖", "XH"}, {"太湖", "TH"}, {"天山", "TS"}, {"昆仑", "KL"},
    {"海螺", "HL"}, {"白云", "BY"}, {"紫金", "ZJ"}, {"九龙", "JL"}, {"三峡", "SX"}, {"万家", "WJ"},
    {"四维", "SW"}, {"五洲", "WZ"}, {"七星", "QX"}, {"八一", "BY"}, {"重庆", "CQ"}, {"石家", "SJ"},
    {"乌海", "WH"}, {"威海", "WH"}, {"烟台", "YT"}, {"潍坊", "WF"}, {"泉州", "QZ"}, {"温州", "WZ"},
    {"绍兴", "SX"},
});

// Trade words end a name; as with the prefixes, the initials follow the reading inside the word,
// so 银行 gives YH.
constexpr auto kTradeWords = std::to_array<NameWord>({
    {"银行", "YH"}, {"钢铁", "GT"}, {"电力", "DL"}, {"科技", "KJ"}, {"药业", "YY"}, {"股份", "GF"},
    {"实业", "SY"}, {"化工", "HG"}, {"汽车", "QC"}, {"电子", "DZ"}, {"发展", "FZ"}, {"控股", "KG"},
    {"能源", "NY"}, {"航空", "HK"}, {"地产", "DC"}, {"水泥", "SN"}, {"机电", "JD"}, {"机械", "JX"},
    {"纺织", "FZ"}, {"商业", "SY"}, {"百货", "BH"}, {"旅游", "LY"}, {"港务", "GW"}, {"高速", "GS"},
    {"建设", "JS"}, {"信息", "XX"}, {"通信", "TX"}, {"软件", "RJ"}, {"医药", "YY"}, {"生物", "SW"},
    {"食品", "SP"}, {"啤酒", "PJ"}, {"农业", "NY"}, {"投资", "TZ"}, {"证券", "ZQ"}, {"信托", "XT"},
    {"物流", "WL"}, {"重工", "ZG"}, {"电器", "DQ"}, {"家电", "JD"}, {"造纸", "ZZ"}, {"煤业", "MY"},
    {"有色", "YS"}, {"黄金", "HJ"}, {"矿业", "KY"}, {"热电", "RD"}, {"燃气", "RQ"}, {"水务", "SW"},
    {"传媒", "CM"}, {"文化", "WH"}, {"置业", "ZY"}, {"船舶", "CB"}, {"材料", "CL"}, {"玻璃", "BL"},
    {"轮胎", "LT"}, {"纸业", "ZY"}, {"酒店", "JD"}, {"电气", "DQ"}, {"仪表", "YB"}, {"光电", "GD"},
    {"网络", "WL"}, {"环保", "HB"}, {"制药", "ZY"}, {"集团", "JT"},
});

}  // namespace

// Both spans view constexpr arrays with static storage, so they stay valid for the whole program
// and can be indexed with any draw below size().
std::span<const NameWord> PrefixWords() {
  return kPrefixWords;
}
std::span<const NameWord> TradeWords() {
  return kTradeWords;
}

// A literal is its own abbreviation: LiteralWord("A") puts A into both the name and the initials.
NameWord LiteralWord(std::string_view text) {
  return {text, text};
}

// Words are appended in the order given, the text to the name and the initials to the
// abbreviation; an empty list gives two empty strings.
GeneratedName JoinWords(std::initializer_list<NameWord> words) {
  GeneratedName name;
  for (const NameWord& w : words) {
    name.utf8 += w.text;
    name.abbreviation += w.initials;
  }
  // Only the first four initials are kept: 长江, 电力 and 集团 join to 长江电力集团, and CJDLJT is cut to
  // CJDL.
  if (name.abbreviation.size() > 4) name.abbreviation.resize(4);
  return name;
}

}  // namespace yilan::station
