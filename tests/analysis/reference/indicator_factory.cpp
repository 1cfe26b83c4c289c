/*
 * Maps indicator names to constructors through a fixed table of twenty entries numbered 1 to 20,
 * each built by an instantiation of Make. KLINE and VOL are handled by name in CreateIndicator
 * only, so they have no number and the index functions never see them. Name lookups are linear
 * exact comparisons. Next and previous walk the numbered entries and wrap between 1 and 20.
 */
#include "reference/indicator_factory.h"

#include <array>

#include "reference/tech_analysis_asi.h"
#include "reference/tech_analysis_boll.h"
#include "reference/tech_analysis_brar.h"
#include "reference/tech_analysis_cci.h"
#include "reference/tech_analysis_cr.h"
#include "reference/tech_analysis_dma.h"
#include "reference/tech_analysis_dmi.h"
#include "reference/tech_analysis_emv.h"
#include "reference/tech_analysis_expma.h"
#include "reference/tech_analysis_kdj.h"
#include "reference/tech_analysis_kline.h"
#include "reference/tech_analysis_macd.h"
#include "reference/tech_analysis_mike.h"
#include "reference/tech_analysis_obv.h"
#include "reference/tech_analysis_roc.h"
#include "reference/tech_analysis_rsi.h"
#include "reference/tech_analysis_sar.h"
#include "reference/tech_analysis_trix.h"
#include "reference/tech_analysis_volume.h"
#include "reference/tech_analysis_vr.h"
#include "reference/tech_analysis_wr.h"
#include "reference/tech_analysis_wvad.h"

namespace yilan::analysis_reference {
namespace {

using Maker = std::unique_ptr<CTechAnalysisObj> (*)();

// Each instantiation is a plain function with no captures, so its address fits Maker and can sit
// in a constexpr table.
template <class T>
std::unique_ptr<CTechAnalysisObj> Make() {
  return std::make_unique<T>();
}

struct Entry {
  std::string_view name;
  Maker make;
};

// Entries 1..20, in the order of the code box's indicator list.
constexpr std::array<Entry, 20> kTable = {{
    {"MACD", &Make<CTechAnalysisMACD>}, {"DMI", &Make<CTechAnalysisDMI>},
    {"DMA", &Make<CTechAnalysisDMA>},   {"EXPMA", &Make<CTechAnalysisEXPMA>},
    {"TRIX", &Make<CTechAnalysisTRIX>}, {"BRAR", &Make<CTechAnalysisBRAR>},
    {"CR", &Make<CTechAnalysisCR>},     {"VR", &Make<CTechAnalysisVR>},
    {"OBV", &Make<CTechAnalysisOBV>},   {"ASI", &Make<CTechAnalysisASI>},
    {"EMV", &Make<CTechAnalysisEMV>},   {"WVAD", &Make<CTechAnalysisWVAD>},
    {"RSI", &Make<CTechAnalysisRSI>},   {"W%R", &Make<CTechAnalysisWR>},
    {"SAR", &Make<CTechAnalysisSAR>},   {"KDJ", &Make<CTechAnalysisKDJ>},
    {"CCI", &Make<CTechAnalysisCCI>},   {"ROC", &Make<CTechAnalysisROC>},
    {"MIKE", &Make<CTechAnalysisMIKE>}, {"BOLL", &Make<CTechAnalysisBOLL>},
}};

// The twenty names after KLINE and VOL repeat kTable's order, so a change to kTable needs the same
// change here.
constexpr std::array<std::string_view, 22> kAllNames = {
    "KLINE", "VOL", "MACD", "DMI", "DMA", "EXPMA", "TRIX", "BRAR", "CR",  "VR",   "OBV",
    "ASI",   "EMV", "WVAD", "RSI", "W%R", "SAR",   "KDJ",  "CCI",  "ROC", "MIKE", "BOLL"};

}  // namespace

// KLINE and VOL must be checked first: IndicatorIndexOf returns -1 for them, and that index
// creates nothing.
std::unique_ptr<CTechAnalysisObj> CreateIndicator(std::string_view name) {
  if (name == "KLINE") return std::make_unique<CTechAnalysisKLine>();
  if (name == "VOL") return std::make_unique<CTechAnalysisVolume>();
  return CreateIndicatorByIndex(IndicatorIndexOf(name));
}

// Returns the 1-based position in kTable, so entry 0 of the array is indicator 1.
int IndicatorIndexOf(std::string_view name) {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].name == name) return static_cast<int>(i) + 1;
  }
  return -1;
}

std::unique_ptr<CTechAnalysisObj> CreateIndicatorByIndex(int i) {
  if (i < 1 || i > static_cast<int>(kTable.size())) return nullptr;
  return kTable[i - 1].make();
}

std::string_view IndicatorNameAt(int i) {
  if (i < 1 || i > static_cast<int>(kTable.size())) return {};
  return kTable[i - 1].name;
}

// The bound 19 assumes twenty entries. "MACD" (1) gives "DMI", while "BOLL" (20) and any unknown
// name (-1) both give "MACD".
std::string_view NextIndicator(std::string_view name) {
  const int i = IndicatorIndexOf(name);
  return IndicatorNameAt(i >= 1 && i <= 19 ? i + 1 : 1);
}

// "MACD" (1) wraps to 20, "BOLL". An unknown name is first set to 20 and so yields 19, "MIKE".
std::string_view PrevIndicator(std::string_view name) {
  int i = IndicatorIndexOf(name);
  if (i < 1 || i > 20) i = 20;
  return IndicatorNameAt(i - 1 <= 0 ? 20 : i - 1);
}

std::span<const std::string_view> AllIndicatorNames() {
  return kAllNames;
}

}  // namespace yilan::analysis_reference
