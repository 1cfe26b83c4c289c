/*
 * Runs the quote session's life cycle. Connect reads the stored user and password, may show the
 * login dialog, and asks KernelPort to open a channel. Kernel events then carry it through
 * connected, failed, logged-in, data and closed states. After login it sends the initialization
 * request, and completed replies are routed by type to the frame's own handlers or, for page-range
 * types, to the active page. State passes between calls in flags_: Silent holds back boxes and
 * makes OnTimer retry quietly, LoggedIn marks a finished login, and FirstInit keeps the progress
 * window open until station info arrives.
 */
#include "shell/session.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/gbk_codec.h"
#include "kernel/server_settings.h"
#include "protocol/index_panes.h"
#include "protocol/init_request.h"
#include "protocol/reply_header.h"
#include "protocol/request_type.h"
#include "protocol/station_info.h"
#include "protocol/text_reply.h"
#include "shell/shell_strings.h"

namespace yilan::shell {

namespace {

constexpr std::string_view kSection = "HQ_Server";
constexpr uint16_t kFirstPageType = 0x0100;
constexpr uint16_t kLastPageType = 0x8000;

// Inclusive at both ends: 0x0100 and 0x8000 count as page types, 0x00FF and 0x8001 do not.
bool InPageRange(uint16_t type) {
  return type >= kFirstPageType && type <= kLastPageType;
}

}  // namespace

Session::Session(base::SettingsStore& store, KernelPort& kernel, SessionView& view,
                 protocol::RequestSequence& sequence)
    : store_(store), kernel_(kernel), view_(view), sequence_(sequence) {}

void Session::SetFlag(uint32_t flag, bool on) {
  if (on) {
    flags_ |= flag;
  } else {
    flags_ &= ~flag;
  }
}

void Session::SetThirdLoginText(std::string_view gbk) {
  // substr keeps at most the first 64 bytes and copies shorter text whole.
  third_login_text_.assign(gbk.substr(0, 64));
}

bool Session::OnCommand(unsigned id) {
  switch (id) {
    case kCmdConnect:
      Connect(LoginDialog::kShow);
      return true;
    case kCmdReconnect:
      Connect(LoginDialog::kSkipWhenPasswordKnown);
      return true;
    case kCmdDisconnect:
      Disconnect();
      return true;
    case kCmdReinitialize:
      Reinitialize();
      return true;
    default:
      return false;
  }
}

void Session::Connect(LoginDialog dialog) {
  // An open channel makes Connect do nothing, so repeated connect commands never open a second
  // channel.
  if (channel_ != 0) return;
  // The password is cleared each time and reloaded only when SavePwd is nonzero; with SavePwd 0
  // the empty password forces the dialog even for kSkipWhenPasswordKnown.
  password_.clear();
  // Taken before the stored UID is read, so it is true only when an earlier Connect in this run
  // already set a user id; only then does the dialog's save-password box update SavePassword.
  const bool user_known = !user_id_.empty();
  if (user_id_.empty()) user_id_ = store_.ReadText(kSection, "UID");
  const int save_pwd = store_.ReadInt(kSection, "SavePwd", 0);
  if (save_pwd != 0) password_ = kernel::DecodePassword(store_.ReadText(kSection, "PWD"));

  if (dialog == LoginDialog::kShow || password_.empty()) {
    SetFlag(GuestLogin, false);
    SetFlag(Silent, false);
    LoginFields fields{user_id_, password_, save_pwd != 0, false};
    // A cancelled dialog ends the attempt before any channel is opened.
    if (!view_.RunLoginDialog(fields)) return;
    if (user_known) SetFlag(SavePassword, fields.save_password);
    // A changed user or password clears extra_address_, so an override set by a trade message is
    // not carried into this login.
    if (fields.user != user_id_ || fields.password != password_) {
      user_id_ = fields.user;
      password_ = fields.password;
      extra_address_.clear();
    }
    SetFlag(GuestLogin, fields.guest);
  }

  CloseProgress();

  ConnectParams params;
  params.section = std::string(kSection);
  params.protocol = store_.ReadText(kSection, "CurProtocol", "TCP/IP");
  if (Has(GuestLogin)) {
    params.user = std::string(strings::kGuestUser);
    params.password = std::string(strings::kGuestPassword);
  } else {
    params.user = user_id_;
    params.password = password_;
  }
  params.address_override = extra_address_;
  params.login_protocol = 10;
  // On failure channel_ goes back to 0 so the next Connect is not stopped by its early return; the
  // box is held back while Silent is set.
  if (!kernel_.OpenChannel(params, channel_)) {
    channel_ = 0;
    if (!Has(Silent)) view_.ShowMessageBox(strings::kConnectFailed, strings::kConnectCaption);
    CloseProgress();
  }
}

void Session::Disconnect() {
  SetFlag(LoggedIn, false);
  SetFlag(Silent, false);
  if (channel_ != 0) kernel_.CloseChannel(channel_);
}

void Session::Reinitialize() {
  Disconnect();
  // FullReload set here is read by SendInitialization once the new login completes.
  SetFlag(FullReload, true);
  Connect(LoginDialog::kSkipWhenPasswordKnown);
}

bool Session::RequestClose() {
  // With QuickQuit 1 the question is skipped; a No leaves everything running and returns false.
  if (store_.ReadInt("System", "QuickQuit", 0) != 1 &&
      !view_.AskYesNo(strings::kQuitQuestion, strings::kQuitCaption)) {
    return false;
  }
  view_.EndTradingProgram();
  SetFlag(LoggedIn, false);
  SetFlag(Silent, false);
  view_.StopTimer();
  // The main window is destroyed only later, when the kernel reports kEventShutdownComplete.
  kernel_.ShutdownAll();
  return true;
}

void Session::OnTradeMessage(uintptr_t wparam, std::optional<std::string_view> gbk) {
  switch (wparam) {
    case 0:
      SetFlag(TradeDllDeclined, true);
      break;
    // Like 0 this sets TradeDllDeclined; with an open channel it only shows the trading page,
    // otherwise it connects with the current trading server's address appended.
    case 1:
      SetFlag(TradeDllDeclined, true);
      if (channel_ != 0) {
        view_.ShowTradingPage();
        break;
      }
      {
        constexpr std::string_view kTrade = "Wt_Server";
        const int current = kernel::CurrentServer(store_, kTrade);
        // The line is prefixed with CR LF and four @ signs and reaches the kernel as
        // address_override on the following Connect.
        extra_address_ =
            "\r\n@@@@" + store_.ReadText(kTrade, kernel::ValueName("%s_Address%d", current));
      }
      if (gbk) SetThirdLoginText(*gbk);
      Connect(LoginDialog::kSkipWhenPasswordKnown);
      break;
    case 2:
      if (gbk && !gbk->empty()) view_.EnterCodeText(*gbk);
      break;
    case 3:
      view_.PostCommand(kCmdConnect);
      break;
    default:
      break;
  }
}

void Session::OnTimer() {
  // While Silent is set each tick retries without the dialog; an open channel makes the retry
  // return at once.
  if (Has(Silent)) OnCommand(kCmdReconnect);
  ++tick_count_;
}

void Session::AbortConnection() {
  if (channel_ != 0) kernel_.CloseChannel(channel_);
}

void Session::SendRequest(std::span<const uint8_t> packet) {
  if (channel_ == 0 || packet.empty()) return;
  kernel_.ChannelSend(channel_, packet);
}

void Session::CloseProgress() {
  if (!progress_open_) return;
  progress_open_ = false;
  view_.CloseProgressWindow();
}

void Session::OpenProgress(std::string_view text) {
  CloseProgress();
  progress_open_ = true;
  progress_drawn_ = 0;
  view_.OpenProgressWindow(text);
}

intptr_t Session::OnKernelEvent(const KernelEvent& event) {
  // Events for another channel are dropped, except data and shutdown-complete, which are handled
  // whatever their channel.
  if (event.channel != channel_ && event.event != kEventData &&
      event.event != kEventShutdownComplete) {
    return 0;
  }
  switch (event.event) {
    case kEventConnected:
      CloseProgress();
      if (!Has(Silent)) OpenProgress(strings::kConnecting);
      break;
    case kEventOpenFailed: {
      ++closes_seen_;
      last_close_text_ = event.text;
      CloseProgress();
      channel_ = 0;
      // Silent is cleared first and set again only when a logged-in session lost its channel, so
      // OnTimer retries quietly; a failure during login clears the trade address instead, and one
      // before any login shows the reasons box.
      SetFlag(Silent, false);
      if (event.in_login) {
        extra_address_.clear();
      } else if (Has(LoggedIn)) {
        SetFlag(Silent, true);
      } else {
        view_.ShowMessageBox(strings::kConnectFailedReasons, strings::kConnectCaption);
      }
      break;
    }
    case kEventLoggedIn:
      store_.WriteText(kSection, "UID", user_id_);
      SetFlag(LoggedIn, true);
      // event.value is multiplied by 60 for the view: 30 becomes 1800.
      view_.SetRemainingTime(event.value * 60);
      // True only from the second login of this run on, so the pages are asked again once this
      // initialization's station info arrives.
      refresh_due_ = initialized_before_;
      if (progress_open_) {
        view_.SetProgressText(strings::kTransferring);
        view_.ShowProgressBar();
      }
      SendInitialization();
      break;
    case kEventClosed:
      ++closes_seen_;
      last_close_text_.clear();
      // A logged-in session whose remaining time still runs reconnects quietly by setting Silent
      // and posting a reconnect; otherwise it counts as logged out.
      if (Has(LoggedIn) && view_.RemainingTimeRunning()) {
        SetFlag(Silent, true);
        view_.PostCommand(kCmdReconnect);
      } else {
        SetFlag(LoggedIn, false);
      }
      view_.SetRemainingTime(-1);
      // Set again so the next connection keeps its progress window open until station info clears
      // it.
      SetFlag(FirstInit, true);
      channel_ = 0;
      CloseProgress();
      break;
    case kEventShutdownComplete:
      view_.DestroyMainWindow();
      break;
    case kEventData:
      OnData(event);
      break;
    case kEventText:
      if (progress_open_) view_.SetProgressText(event.text);
      break;
    case kEventPump:
      view_.PumpMessages();
      // Only the pump event answers 1; every other event returns 0.
      return 1;
    case kEventAskText:
      // Only wparam 1 with an answer object is served, with the stored third login text.
      if (event.wparam == 1 && event.answer != nullptr) event.answer->Assign(third_login_text_);
      break;
    default:
      break;
  }
  return 0;
}

void Session::SendInitialization() {
  bool full_reload = Has(FullReload);
  const uint32_t date =
      protocol::InitializationDate(full_reload, code_table_.Shanghai(), code_table_.Shenzhen());
  // The flag is stored again from full_reload after the call, so any change InitializationDate
  // makes to the variable carries into later initializations.
  SetFlag(FullReload, full_reload);
  SendRequest(protocol::BuildInitializationRequest(sequence_.Current(), date));
}

void Session::OnData(const KernelEvent& event) {
  if (progress_open_) {
    if (event.total > 0) {
      const double fraction = static_cast<double>(event.received) / event.total;
      // Redraws only after a move of at least 0.05: with total 1000 and drawn 0, 40 received
      // (0.04) is skipped, 50 (0.05) is drawn, 80 (0.08) skipped, 120 (0.12) drawn. A zero total
      // skips the fraction.
      if (std::fabs(fraction - progress_drawn_) >= 0.05) {
        progress_drawn_ = fraction;
        view_.SetProgressFraction(fraction);
      }
    }
  } else {
    view_.SetTransferProgress(event.received, event.total);
  }

  const std::optional<protocol::RequestType> type =
      event.data.size() >= 2 ? protocol::PeekReplyType(event.data) : std::nullopt;
  if (event.status != kDataComplete) {
    // Partial data reaches the page only for page-range types other than keep-alive and server
    // message, once two bytes have arrived.
    if (event.received >= 2 && type && InPageRange(*type) &&
        *type != protocol::request_type::kKeepAlive &&
        *type != protocol::request_type::kServerMessage) {
      view_.ForwardToPage(event);
    }
    return;
  }
  if (type) OnCompleteReply(event, *type);
  // While FirstInit is set, that is until station info arrives, the progress window stays open
  // across replies.
  if (!Has(FirstInit)) CloseProgress();
}

void Session::OnCompleteReply(const KernelEvent& event, uint16_t type) {
  namespace rt = protocol::request_type;
  const std::span<const uint8_t> payload = event.data;
  switch (type) {
    case rt::kServerMessage:
      // Silent suppresses the server's message window during quiet reconnection.
      if (!Has(Silent)) {
        if (std::optional<std::string> text = protocol::ParseTextReply(payload)) {
          view_.ShowMessageWindow(base::GbkToUtf8(*text), {});
        }
      }
      break;
    case rt::kStatusMessage:
      if (!Has(LocalUser)) {
        if (std::optional<std::string> text = protocol::ParseTextReply(payload)) {
          status_text_ = *text;
          view_.SetStatusText(status_text_);
        }
      }
      break;
    case rt::kStationInfo:
      if (std::optional<protocol::StationInfo> info = protocol::StationInfo::Parse(payload)) {
        const protocol::StationOutcome outcome =
            protocol::HandleStationInfo(*info, {Has(LocalUser), channel_ != 0, Has(ShowVisitors)});
        first_web_address_ = outcome.first_web_address;
        second_web_address_ = outcome.second_web_address;
        view_.SetTitle(outcome.name);
        SetFlag(FirstInit, false);
        initialized_before_ = true;
        // exchange clears refresh_due_ and refreshes only if it was set, so pages refresh once per
        // reconnection.
        if (std::exchange(refresh_due_, false)) view_.RefreshPages();
        if (!Has(Silent) && !outcome.message.empty()) {
          view_.ShowMessageWindow(base::GbkToUtf8(outcome.message), strings::kStationInfoCaption);
        }
      }
      break;
    case rt::kPasswordChangeResult:
      if (std::optional<bool> ok = protocol::ParsePasswordChangeResult(payload)) {
        view_.ShowMessageWindow(*ok ? strings::kPasswordChanged : strings::kPasswordNotChanged,
                                strings::kPasswordCaption);
      }
      break;
    case rt::kChatLine:
    case rt::kKeepAlive:
      break;
    default:
      // Types outside the page range return here and skip the Silent reset below.
      if (!InPageRange(type)) return;
      // The code table goes in first, so that the index panes of its own header already use
      // the new divisors and previous closes.
      const bool table_loaded = type == rt::kCodeTable &&
                                code_table_.Load(payload) == protocol::CodeTableLoadStatus::kLoaded;
      if (std::optional<protocol::ReplyHeader> header = protocol::ReplyHeader::Parse(payload)) {
        view_.SetIndexPanes(protocol::ComputeIndexPanes(code_table_, header->snapshot));
      }
      if (table_loaded) view_.CodeTableArrived();
      if (type == rt::kBondInterest) view_.BondInterestReply(payload);
      view_.ForwardToPage(event);
      break;
  }
  // Every reply that reaches this line clears Silent, so after a quiet reconnection message boxes
  // show again.
  SetFlag(Silent, false);
}

}  // namespace yilan::shell
