/*
 * Runs the kernel's channels. Each Channel owns one socket and passes through kIdle, then kProxy
 * (a raw proxy or relay handshake), then kLogin (a framed login), then kOpen (framed messages). It
 * reports every step to the caller's window with synchronous "Clx Notify" messages. The window may
 * call back into the kernel from inside a notification, so a Close asked for meanwhile is only
 * recorded and is carried out by CarryOutPendingClose once the outermost Notify has returned.
 * Public calls and socket callbacks are wrapped in Enter/Leave; a destroyed channel waits in
 * graveyard_ until the outermost Leave, so a channel may finish the callback that destroyed it.
 */
#include "kernel/kernel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "base/gbk_codec.h"
#include "kernel/framing.h"
#include "kernel/login_message.h"
#include "kernel/login_reply_check.h"
#include "kernel/proxy_handshake.h"
#include "kernel/secure_proxy/secure_proxy.h"
#include "kernel/server_settings.h"

namespace yilan::kernel {

namespace {

// Size of each socket read (the stack buffer in OnReadable) and the most bytes Write hands to one
// Send call.
constexpr size_t kChunk = 1024;

// Only kOpen channels report receive and send events; kProxy sends and receives unframed bytes,
// and kIdle means before connecting or after a close.
enum Mode { kIdle = 0, kProxy = 1, kLogin = 2, kOpen = 3 };

// Upper-cases byte by byte through unsigned char, e.g. "hq_server" becomes "HQ_SERVER".
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Listens to its own socket and is the sink of its own decoder. The Kernel owns it in channels_,
// and in graveyard_ after Destroy.
class Kernel::Channel : public host::StreamSocketListener, public FrameSink {
 public:
  Channel(Kernel& kernel, ChannelHandle handle) : kernel_(kernel), handle_(handle) {}

  bool Open(const ConnectRequest& request, ServerEntry server);
  bool Connect();
  void Close(bool retry, const std::string* text);
  bool Send(const uint8_t* bytes, size_t length);
  void CarryOutPendingClose();

  int mode() const { return mode_; }
  // Yields the relay's Describe answer only when that answer holds a std::string.
  std::string RelayStatus() {
    const host::Variant status = CallComponent(kMethodDescribe);
    const auto* text = std::get_if<std::string>(&status);
    return text ? *text : std::string();
  }
  // Becomes word12 of event 8 on the final close. It is set by socket errors, connect failures,
  // broken frames and shutdown, and cleared before each retry connect.
  bool closed_by_error = false;
  // Set just before the final notification, or by the Kernel's destructor; Find then treats the
  // handle as gone and Close returns at once.
  bool destroyed = false;

  // host::StreamSocketListener
  void OnConnected(bool ok) override;
  void OnReadable() override;
  void OnWritable() override;
  void OnClosed(std::string_view error) override;

  // FrameSink
  bool OnFrameBegun(const FrameDecoder& d) override;
  bool OnFrameComplete(const FrameDecoder& d) override;
  bool OnFrameAbandoned(const FrameDecoder& d) override;
  void OnFrameError(const FrameDecoder& d) override;

 private:
  // Delivers one notification; closes requested meanwhile wait for the outermost to return.
  base::LResult Notify(ClxNotification& n, base::WParam wparam = 0);
  void NotifyReceive(int32_t status, const FrameDecoder& d);
  void NotifySend(int32_t status, const uint8_t* buffer);
  void SocketError();
  void Write();
  void Queue(const uint8_t* bytes, size_t length);
  void StartLogin();
  void HandleProxyReply(std::span<const uint8_t> reply);
  void HandleLoginReply(std::span<const uint8_t> reply);
  // Checked after each notification, because the window may have closed the channel from inside
  // it.
  bool Alive() const { return !destroyed && !close_pending_; }
  bool StartSecureProxy();
  void PassClientIdentity();
  void ReleaseSecureProxy();
  host::Variant CallComponent(int id, std::initializer_list<host::Variant> args = {});

  Kernel& kernel_;
  ChannelHandle handle_;
  // From CurrentServer; a negative index stops HandleLoginReply from storing addresses and
  // branches.
  int server_index_ = -1;
  std::string section_;         // upper case
  std::string group_section_;   // as the caller spelled it, for reading settings
  std::string third_text_gbk_;  // as the window answered event 2048, sent as it is
  base::MessageTarget* window_ = nullptr;
  std::unique_ptr<host::StreamSocket> socket_;
  bool sending_ = false;
  FrameDecoder decoder_;
  std::vector<uint8_t> send_buffer_;
  // Counts queued messages, so that a caller sees when a notification replaced its message.
  uint64_t send_generation_ = 0;
  // Payload length before framing; reported as both total and received of event 64.
  size_t send_payload_length_ = 0;
  // Bytes of send_buffer_ already written; sent_ < size() means a message is still in progress.
  size_t sent_ = 0;
  // Nesting of Notify calls under way; while it is above zero, Close only records the request.
  int depth_ = 0;
  bool close_pending_ = false;
  bool pending_retry_ = false;
  std::optional<std::string> pending_text_;
  int mode_ = kIdle;
  uint8_t login_protocol_ = 0;
  std::string user_;
  std::string password_;
  // "address:port|" entries already tried, passed to NextDynamicAddress so it can skip them.
  std::string tried_;
  // The configured proxy. StartSecureProxy replaces it with the local relay's entry, so that
  // Connect goes to the relay.
  std::optional<ProxyEntry> proxy_;
  ServerEntry server_;
  // When true, a retry close becomes a final close.
  bool fixed_address_ = false;
  std::unique_ptr<host::Component> secure_proxy_;
};

// ---------------------------------------------------------------------------------------------
// Notifications

base::LResult Kernel::Channel::Notify(ClxNotification& n, base::WParam wparam) {
  // Filled in even without a window, so the record always carries the handle.
  n.channel = handle_;
  // Without a window nothing is delivered and answers stay zero; e.g. event 4096 then leaves
  // word12 at 0 and SocketError closes without retrying.
  if (!window_) return 0;
  ++depth_;
  base::LResult r =
      window_->SendMessage(kernel_.notify_message_, wparam, reinterpret_cast<base::LParam>(&n));
  --depth_;
  return r;
}

void Kernel::Channel::NotifyReceive(int32_t status, const FrameDecoder& d) {
  ClxNotification n;
  // 32 is the event's original record size, kept for receivers that test it.
  n.size = 32;
  n.event = kClxReceive;
  n.word12 = status;
  n.total = static_cast<int32_t>(d.Total());
  n.received = static_cast<int32_t>(d.Received());
  // Points into the decoder's buffer; valid only while this notification is handled.
  n.buffer = d.Payload();
  Notify(n);
}

void Kernel::Channel::NotifySend(int32_t status, const uint8_t* buffer) {
  // Proxy handshake and login messages are queued without any event.
  if (mode_ != kOpen) return;
  ClxNotification n;
  n.size = 32;
  n.event = kClxSend;
  n.word12 = status;
  // Total and received both carry the payload length, as the event's layout "total, total" asks.
  n.total = static_cast<int32_t>(send_payload_length_);
  n.received = static_cast<int32_t>(send_payload_length_);
  n.buffer = buffer;
  Notify(n);
}

// ---------------------------------------------------------------------------------------------
// Opening, connecting, closing

bool Kernel::Channel::Open(const ConnectRequest& request, ServerEntry server) {
  server_ = std::move(server);
  server_index_ = CurrentServer(kernel_.store_, request.section);
  // The upper-case key is used for the dynamic address list; group_section_ keeps the caller's
  // spelling.
  section_ = Upper(request.section);
  group_section_ = request.section;
  window_ = request.window;
  fixed_address_ = request.fixed_address == 1 || (server_.flags & kServerFixedAddress) != 0;
  proxy_ = ReadProxy(kernel_.store_, request.section);

  ClxNotification ask;
  ask.size = 76;
  ask.event = kClxAskText;
  // wParam 1 asks for the third login text. A window that does not answer leaves the GBK buffer
  // empty.
  Notify(ask, 1);
  third_text_gbk_ = ask.gbk_answer.View();
  // A close asked for during the ask only fails the open; OpenChannel then destroys the channel
  // without any event.
  if (close_pending_ || destroyed) return false;

  if (server_.flags & kServerMultiPort) {
    // Branch IDs are kept as texts of the settings store.
    int port = PortForBranch(kernel_.store_, server_.name, base::GbkToUtf8(third_text_gbk_));
    // A non-positive branch port keeps the stored port.
    if (port > 0) server_.port = port;
  }
  login_protocol_ = request.login_protocol;
  user_ = request.user;
  password_ = request.password;
  // SSL servers are reached through the local relay, and an open fails when the relay cannot
  // start.
  if (server_.protocol_kind == "SSL" && !secure_proxy_ && !StartSecureProxy()) return false;
  return Connect();
}

// Without a relay, this invokes nothing and returns a default-constructed Variant.
host::Variant Kernel::Channel::CallComponent(int id, std::initializer_list<host::Variant> args) {
  host::Variant result;
  if (secure_proxy_) {
    std::vector<host::Variant> list(args);
    secure_proxy_->Invoke(id, list, result);
  }
  return result;
}

// Points the channel at the relay on 127.0.0.1. The relay's connection number becomes the proxy
// user, e.g. 7 gives "#7".
bool Kernel::Channel::StartSecureProxy() {
  secure_proxy_ = host::CreateComponent(kSecureProxyName);
  if (!secure_proxy_) {
    if (kernel_.message_hook_) kernel_.message_hook_(kSecureProxyMissing);
    return false;
  }
  const host::Variant number = CallComponent(kMethodConnectionNumber);
  const host::Variant port = CallComponent(kMethodListenerPort);
  const auto* n = std::get_if<int32_t>(&number);
  const auto* p = std::get_if<int16_t>(&port);
  // A missing answer or a zero port makes the relay unusable: it is dropped and the message hook
  // is told.
  if (!n || !p || *p == 0) {
    secure_proxy_.reset();
    if (kernel_.message_hook_) kernel_.message_hook_(kSecureProxyMissing);
    return false;
  }
  ProxyEntry relay;
  relay.user = "#" + std::to_string(*n);
  relay.address = "127.0.0.1";
  relay.port = static_cast<uint16_t>(*p);
  // Not 1, so OnConnected speaks SOCKS to the relay.
  relay.type = 0;
  // The real proxy is handed to the relay before proxy_ is overwritten with the relay's entry.
  if (proxy_) {
    // The relay is told which kind of proxy it goes through, so that an HTTP proxy is spoken
    // to as one.
    CallComponent(kMethodUpstreamProxy,
                  {std::string(proxy_->type == 1 ? "HTTP" : "SOCKS"), proxy_->address,
                   static_cast<int16_t>(proxy_->port), std::string(), proxy_->user});
  }
  proxy_ = relay;
  return true;
}

void Kernel::Channel::PassClientIdentity() {
  ClxNotification ask;
  ask.size = 76;
  ask.event = kClxAskText;
  // wParam 0 asks for the certificate text; the answer is GBK and is converted to UTF-8 for the
  // relay.
  Notify(ask, 0);
  // The window may have closed the channel during the ask.
  if (!Alive() || !secure_proxy_) return;
  const std::string cert_text = base::GbkToUtf8(ask.gbk_answer.View());
  const AccountEntry account =
      ReadAccount(kernel_.store_, "hq_server", CurrentServer(kernel_.store_, "hq_server"));
  CallComponent(kMethodClientIdentity,
                {server_.cert_type, cert_text, account.user, static_cast<int16_t>(1)});
}

void Kernel::Channel::ReleaseSecureProxy() {
  if (!secure_proxy_) return;
  const host::Variant status = CallComponent(kMethodDescribe);
  // Kept in the kernel so SecureRelayStatus can still report it after the channel is gone.
  if (const auto* text = std::get_if<std::string>(&status)) kernel_.last_relay_status_ = *text;
  secure_proxy_.reset();
}

bool Kernel::Channel::Connect() {
  // Nothing to do while a socket exists; Close resets socket_ before any reconnect.
  if (socket_) return true;
  // The server address is recorded as tried even when the socket goes to a proxy.
  tried_ += server_.address + ":" + std::to_string(server_.port) + "|";
  // With a proxy, the socket connects to the proxy, and the server address goes into the handshake
  // instead.
  std::string host = proxy_ ? proxy_->address : server_.address;
  int port = proxy_ ? proxy_->port : server_.port;
  if (port <= 0 || port > 0xFFFF) return false;
  // factory_ lets the Kernel's owner supply the sockets.
  socket_ = kernel_.factory_ ? kernel_.factory_(*this) : host::CreateStreamSocket(*this);
  // A socket that cannot be created or cannot start connecting is dropped, and Connect reports
  // false.
  if (!socket_ || !socket_->Connect(host, static_cast<uint16_t>(port))) {
    socket_.reset();
    return false;
  }
  return true;
}

// retry true moves on to the next stored address when there is one; otherwise the close is final
// and the channel is destroyed.
void Kernel::Channel::Close(bool retry, const std::string* text) {
  if (destroyed) return;
  if (depth_ > 0) {
    // Carried out once the notification on the stack has returned.
    close_pending_ = true;
    pending_retry_ = retry;
    // Copied, because the caller's string need not outlive the deferred close.
    pending_text_ = text ? std::optional<std::string>(*text) : std::nullopt;
    return;
  }
  close_pending_ = false;
  if (retry && !fixed_address_) {
    auto next = NextDynamicAddress(kernel_.store_, server_.name, section_, tried_);
    if (next) {
      // The entry as stored joins the tried list too: one whose port is not used as written
      // ("h:x") would otherwise never count as tried and be chosen again and again.
      tried_ += *next + "|";
      std::string_view entry = *next;
      size_t colon = entry.find(':');
      // The address is the text before the first colon, or the whole entry when there is no colon.
      server_.address = std::string(entry.substr(0, colon));
      if (colon != std::string_view::npos) {
        int port = 0;
        // Only all-digit ports of 1..65535 are used, e.g. "h:8080" gives 8080. For "h:x", "h:",
        // "h:0" and "h:65539" the port is left as it was. The > 6553 test stops overflow, so
        // "h:70000" fails on its fifth digit.
        bool digits = colon + 1 < entry.size();
        for (char c : entry.substr(colon + 1)) {
          if (c < '0' || c > '9' || port > 6553) {
            digits = false;
            break;
          }
          port = port * 10 + (c - '0');
        }
        if (digits && port > 0 && port <= 0xFFFF) server_.port = port;
      }
    } else {
      retry = false;
    }
  } else {
    retry = false;
  }

  // The relay is kept across retries and released only on a final close.
  if (!retry) ReleaseSecureProxy();
  // The mode before the reset decides which final event is sent.
  int old_mode = mode_;
  if (socket_) {
    socket_->Close();
    socket_.reset();
  }
  sending_ = false;
  send_buffer_.clear();
  sent_ = 0;
  // Cleared so a retry starts framing from a fresh stream.
  decoder_.Reset();
  mode_ = kIdle;
  if (!retry) {
    // The window forgets the handle on this event; from now on the handle is invalid.
    destroyed = true;
    ClxNotification n;
    // A channel that reached kOpen gets event 8. Any other gets event 2, with word16 = 1 when the
    // close came during login.
    if (old_mode == kOpen) {
      n.size = 16;
      n.event = kClxClosed;
      n.word12 = closed_by_error ? 1 : 0;
    } else {
      n.size = 20;
      n.event = kClxOpenFailed;
      // The pointer is valid only during Notify; last_close_text_ keeps a copy for afterwards.
      n.text = text ? text->c_str() : nullptr;
      n.word16 = old_mode == kLogin ? 1 : 0;
      kernel_.last_close_text_ = text ? *text : std::string();
    }
    Notify(n);
    // The channel object stays valid in graveyard_ until the outermost Leave.
    kernel_.Destroy(this);
    return;
  }
  closed_by_error = false;
  if (!Connect()) {
    // This address cannot even be tried: on to the next one.
    closed_by_error = true;
    // Recurses once per address that cannot be connected, until NextDynamicAddress has none left
    // and the close becomes final.
    Close(true, nullptr);
  }
}

void Kernel::Channel::CarryOutPendingClose() {
  if (!close_pending_ || depth_ > 0 || destroyed) return;
  // Moved out first, so the recorded text cannot be reused by a later pending close.
  std::optional<std::string> text = std::move(pending_text_);
  Close(pending_retry_, text ? &*text : nullptr);
}

void Kernel::Channel::SocketError() {
  closed_by_error = true;
  // The close the window asked for is carried out when its notification returns.
  if (close_pending_) return;
  // Asks the window whether to retry elsewhere: word12 == 1 retries, anything else closes for
  // good.
  ClxNotification n;
  n.size = 16;
  n.event = kClxSocketError;
  Notify(n);
  if (destroyed) return;
  if (close_pending_) {
    CarryOutPendingClose();
    return;
  }
  Close(n.word12 == 1, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Socket notices

void Kernel::Channel::OnConnected(bool ok) {
  // Enter/Leave keep this channel alive through the callback even if it is destroyed inside it.
  kernel_.Enter();
  if (!ok) {
    // Refused, unreachable, timed out or a name that does not resolve: like a login refused
    // here, the next stored address is tried.
    closed_by_error = true;
    Close(true, nullptr);
  } else if (mode_ == kIdle && socket_) {
    ClxNotification n;
    n.size = 12;
    n.event = kClxConnected;
    Notify(n);
    // The identity goes to the relay after event 1 and before any handshake bytes.
    if (Alive() && secure_proxy_ && server_.protocol_kind == "SSL") PassClientIdentity();
    if (Alive()) {
      if (proxy_) {
        mode_ = kProxy;
        // Type 1 gets an HTTP CONNECT request; any other type gets a SOCKS request carrying the
        // proxy user in GBK.
        if (proxy_->type == 1) {
          std::string req = BuildHttpConnectRequest(server_.address, server_.port);
          Queue(reinterpret_cast<const uint8_t*>(req.data()), req.size());
        } else {
          auto req =
              BuildSocksRequest(server_.address, server_.port, base::Utf8ToGbk(proxy_->user));
          Queue(req.data(), req.size());
        }
      } else {
        StartLogin();
      }
    }
    CarryOutPendingClose();
  }
  kernel_.Leave();
}

void Kernel::Channel::OnReadable() {
  kernel_.Enter();
  uint8_t buf[kChunk];
  // The platform signals once per arrival, so read in chunks until nothing is left.
  while (Alive() && socket_ && mode_ != kIdle) {
    long n = socket_->Receive(buf, sizeof buf);
    if (n == host::StreamSocket::kError) {
      SocketError();
      break;
    }
    // Any other result of zero or below ends this round.
    if (n <= 0) break;
    std::span<const uint8_t> bytes(buf, static_cast<size_t>(n));
    if (mode_ == kProxy) {
      HandleProxyReply(bytes);
      continue;
    }
    decoder_.Feed(bytes, *this);
    // Without 0xFD bytes, a 3000-byte message arriving as 1024+1024+965 bytes (13 of header) gives
    // Begun, More, More, Complete; the last chunk ends outside the message, so no More follows.
    if (Alive() && mode_ == kOpen && decoder_.InMessage()) NotifyReceive(kRecvMore, decoder_);
  }
  CarryOutPendingClose();
  kernel_.Leave();
}

void Kernel::Channel::OnWritable() {
  kernel_.Enter();
  if (Alive() && sending_) Write();
  CarryOutPendingClose();
  kernel_.Leave();
}

void Kernel::Channel::OnClosed(std::string_view) {
  kernel_.Enter();
  if (!destroyed) SocketError();
  CarryOutPendingClose();
  kernel_.Leave();
}

// ---------------------------------------------------------------------------------------------
// Receiving

bool Kernel::Channel::OnFrameBegun(const FrameDecoder& d) {
  if (mode_ == kOpen) NotifyReceive(kRecvBegun, d);
  // Returning false makes the decoder stop once the window has closed the channel.
  return Alive();
}

bool Kernel::Channel::OnFrameAbandoned(const FrameDecoder& d) {
  if (mode_ == kOpen) NotifyReceive(kRecvAbandoned, d);
  return Alive();
}

bool Kernel::Channel::OnFrameComplete(const FrameDecoder& d) {
  if (mode_ == kOpen) {
    NotifyReceive(kRecvComplete, d);
  } else if (mode_ == kLogin) {
    HandleLoginReply(d.PayloadSpan());
  }
  // Decoding stops once the login reply has closed the channel.
  return Alive() && mode_ != kIdle;
}

void Kernel::Channel::OnFrameError(const FrameDecoder&) {
  // A header that no sender writes: the stream cannot be trusted any more.
  closed_by_error = true;
  std::string text(kErrGeneral);
  Close(false, &text);
}

void Kernel::Channel::HandleProxyReply(std::span<const uint8_t> reply) {
  ProxyVerdict v = proxy_ && proxy_->type == 1
                       ? JudgeHttpReply(reply, server_.address, server_.port)
                       : JudgeSocksReply(reply, server_.address, server_.port);
  if (v.accepted) {
    StartLogin();
    return;
  }
  // A refused handshake closes with the judge's text, retrying elsewhere when the judge allows it.
  Close(v.retry_elsewhere, &v.error_text);
}

void Kernel::Channel::StartLogin() {
  // Set before Queue, so the login is framed (only kProxy sends raw) and NotifySend stays silent.
  mode_ = kLogin;
  LoginMessage login;
  login.protocol = login_protocol_;
  login.user = base::Utf8ToGbk(user_);
  login.password = base::Utf8ToGbk(password_);
  login.third_text = third_text_gbk_;
  auto message = BuildLoginMessage(login);
  Queue(message.data(), message.size());
}

void Kernel::Channel::HandleLoginReply(std::span<const uint8_t> bytes) {
  std::optional<LoginReply> reply;
  // Parsed only after the well-formed check.
  if (LoginReplyWellFormed(bytes)) reply = ParseLoginReply(bytes);
  if (!reply) {
    // Cut short: a refusal, with nothing stored from it.
    std::string text(kErrGeneral);
    Close(false, &text);
    return;
  }
  // Set before event 4, so sends from inside it pass ChannelSend's kOpen test.
  if (reply->Accepted()) mode_ = kOpen;
  // Addresses and branches are stored from refusals too.
  if (server_index_ >= 0 && !section_.empty()) {
    if (!reply->dynamic_addresses.empty()) {
      StoreDynamicAddresses(kernel_.store_, server_.name, section_,
                            base::GbkToUtf8(reply->dynamic_addresses));
    }
    auto branches = ParseBranchList(base::GbkToUtf8(reply->branch_list));
    if (!branches.empty()) StoreBranches(kernel_.store_, server_.name, branches);
  }
  if (reply->Accepted()) {
    ClxNotification n;
    n.size = 32;
    n.event = kClxLoggedIn;
    n.word16 = server_.protocol_kind == "SSL"         ? kKindSsl
               : server_.protocol_kind == "PLAINTEXT" ? kKindPlaintext
                                                      : kKindOther;
    // The relay learns of the login before the window does.
    if (secure_proxy_) CallComponent(kMethodLoggedIn);
    Notify(n);
    return;
  }
  std::string text = base::GbkToUtf8(reply->error_text);
  // Only the kTryAnotherAddress status retries elsewhere.
  Close(reply->status == static_cast<uint8_t>(LoginStatus::kTryAnotherAddress), &text);
}

// ---------------------------------------------------------------------------------------------
// Sending

bool Kernel::Channel::Send(const uint8_t* bytes, size_t length) {
  // Always true; any failure arrives later as a status of event 64.
  Queue(bytes, length);
  return true;
}

void Kernel::Channel::Queue(const uint8_t* bytes, size_t length) {
  // A message still being written is given up. Taken out before its notification, so that one
  // queued from inside it is seen here and given up in turn: every message gets one last
  // status, and the newest call wins.
  while (sent_ < send_buffer_.size()) {
    std::vector<uint8_t> old = std::move(send_buffer_);
    send_buffer_.clear();
    sent_ = 0;
    NotifySend(kSendAbandoned, old.data());
    if (!Alive()) return;
  }
  send_buffer_.clear();
  sent_ = 0;
  // The length before framing, used by NotifySend.
  send_payload_length_ = length;
  // Handshake bytes go out unframed.
  if (mode_ == kProxy) {
    send_buffer_.assign(bytes, bytes + length);
  } else {
    AppendFrame(send_buffer_, {bytes, length});
  }
  const uint64_t generation = ++send_generation_;
  NotifySend(kSendQueued, send_buffer_.data());
  // A message queued from inside the notification has taken this one's place.
  if (!Alive() || generation != send_generation_) return;
  // While an earlier message is blocked (sending_), OnWritable picks up the new buffer.
  if (!sending_) Write();
}

void Kernel::Channel::Write() {
  if (!socket_ || send_buffer_.empty()) return;
  sending_ = true;
  bool progressed = false;
  while (sent_ < send_buffer_.size()) {
    // At most kChunk bytes per Send call.
    size_t n = std::min(kChunk, send_buffer_.size() - sent_);
    long written = socket_->Send(send_buffer_.data() + sent_, n);
    if (written == host::StreamSocket::kWouldBlock) {
      // Keep the message; OnWritable resumes it.
      if (progressed) NotifySend(kSendPartly, send_buffer_.data());
      return;
    }
    if (written <= 0) {
      // Freed before the notification, so that a message queued from inside it survives.
      std::vector<uint8_t> failed = std::move(send_buffer_);
      send_buffer_.clear();
      sent_ = 0;
      sending_ = false;
      NotifySend(kSendFailed, failed.data());
      if (!destroyed) SocketError();
      return;
    }
    sent_ += static_cast<size_t>(written);
    progressed = true;
  }
  // Freed before the notification for the same reason.
  std::vector<uint8_t> done = std::move(send_buffer_);
  send_buffer_.clear();
  sent_ = 0;
  sending_ = false;
  NotifySend(kSendDone, done.data());
}

// ---------------------------------------------------------------------------------------------
// Kernel

Kernel::Kernel(base::SettingsStore& store, SocketFactory factory)
    : store_(store), factory_(std::move(factory)) {}

Kernel::~Kernel() {
  // Marks every channel destroyed, so Close returns at once and Find finds none.
  for (auto& [handle, channel] : channels_) channel->destroyed = true;
}

bool Kernel::KernelStartup(base::MessageTarget*) {
  notify_message_ = base::RegisterWindowMessage("Clx Notify");
  return true;
}

void Kernel::Leave() {
  // Channels destroyed during any nested call are freed only when the outermost call returns.
  if (--entry_depth_ == 0) graveyard_.clear();
}

Kernel::Channel* Kernel::Find(ChannelHandle handle) const {
  auto it = channels_.find(handle);
  // A channel that is delivering its last event is no longer a valid handle.
  return it == channels_.end() || it->second->destroyed ? nullptr : it->second.get();
}

// Moves the channel to graveyard_ and reports its handle (0 if it is not in the map) to
// destroy_hook_. When a shutdown is pending and this was the last channel, it sends event 16.
void Kernel::Destroy(Channel* channel) {
  channel->destroyed = true;
  ChannelHandle handle = 0;
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    if (it->second.get() == channel) {
      handle = it->first;
      graveyard_.push_back(std::move(it->second));
      channels_.erase(it);
      break;
    }
  }
  if (destroy_hook_) destroy_hook_(handle);
  if (shutdown_requested_ && channels_.empty() && shutdown_window_) {
    shutdown_requested_ = false;
    ClxNotification n;
    n.size = 12;
    n.event = kClxShutdownDone;
    shutdown_window_->SendMessage(notify_message_, 0, reinterpret_cast<base::LParam>(&n));
  }
}

bool Kernel::OpenChannel(const ConnectRequest& request) {
  Enter();
  last_error_.clear();
  if (request.channel_slot) *request.channel_slot = 0;
  auto server = ReadServer(store_, request.section, -1);
  if (!server) {
    last_error_ = kErrGeneral;
    Leave();
    return false;
  }
  if (!request.address_override.empty()) server->address = request.address_override;
  if (request.port_override > 0) server->port = request.port_override;

  // Handles count up and wrap back to 1, skipping 0 (none) and negative values.
  ChannelHandle handle = next_handle_++;
  if (next_handle_ <= 0) next_handle_ = 1;
  auto owned = std::make_unique<Channel>(*this, handle);
  Channel* channel = owned.get();
  channels_.emplace(handle, std::move(owned));
  // Filled before Open, so the window already knows the handle during the ask-text notification.
  if (request.channel_slot) *request.channel_slot = handle;

  bool ok = channel->Open(request, std::move(*server));
  // No notification for a channel that never started: it just disappears (and a shutdown
  // asked for meanwhile completes).
  if (!ok && channels_.count(handle) != 0) Destroy(channel);
  if (!ok) {
    if (request.channel_slot) *request.channel_slot = 0;
    last_error_ = kErrGeneral;
  }
  Leave();
  return ok;
}

bool Kernel::CloseChannel(ChannelHandle handle) {
  Enter();
  last_error_.clear();
  Channel* channel = Find(handle);
  if (!channel) {
    last_error_ = kErrBadHandle;
    Leave();
    return false;
  }
  // Always a final close; from inside a notification it is deferred.
  channel->Close(false, nullptr);
  Leave();
  return true;
}

bool Kernel::ChannelSend(ChannelHandle handle, const uint8_t* bytes, size_t length) {
  Enter();
  last_error_.clear();
  bool ok = false;
  Channel* channel = Find(handle);
  if (!channel) {
    last_error_ = kErrBadHandle;
  } else if (channel->mode() != kOpen) {
    last_error_ = kErrDisconnected;
  } else if (!bytes && length > 0) {
    last_error_ = kErrGeneral;
  } else {
    ok = channel->Send(bytes, length);
    // Carries out a close the window asked for during the send notifications.
    channel->CarryOutPendingClose();
  }
  Leave();
  return ok;
}

void Kernel::ShutdownAll(base::MessageTarget* window) {
  Enter();
  shutdown_window_ = window;
  shutdown_requested_ = true;
  std::vector<ChannelHandle> handles;
  // Copied first, because each final Close erases its channel from channels_.
  for (auto& [handle, channel] : channels_) handles.push_back(handle);
  for (ChannelHandle h : handles) {
    if (Channel* c = Find(h)) {
      // Open channels then report event 8 with word12 = 1.
      c->closed_by_error = true;
      c->Close(false, nullptr);
    }
  }
  // Covers a shutdown with no channels at all, where no Destroy runs to send event 16.
  if (shutdown_requested_ && channels_.empty() && shutdown_window_) {
    shutdown_requested_ = false;
    ClxNotification n;
    n.size = 12;
    n.event = kClxShutdownDone;
    shutdown_window_->SendMessage(notify_message_, 0, reinterpret_cast<base::LParam>(&n));
  }
  Leave();
}

std::string Kernel::SecureRelayStatus() const {
  for (const auto& [handle, channel] : channels_) {
    if (channel->destroyed) continue;
    // The first live relay's status wins; otherwise the status of the last relay released.
    if (std::string s = channel->RelayStatus(); !s.empty()) return s;
  }
  return last_relay_status_;
}

bool Kernel::IsOpen(ChannelHandle handle) const {
  Channel* channel = Find(handle);
  return channel && channel->mode() == kOpen;
}

}  // namespace yilan::kernel
