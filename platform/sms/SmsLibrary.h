#pragma once

// Our SMS gateway client library: the calls the SMS service makes, with their argument
// order, their 8-bit GBK texts and their result codes. It talks to the gateway over the
// line protocol of GatewayProtocol.h. The sign-in is process-wide and every call runs
// under the library's own lock, so calls from several threads never interleave.
// No call throws; a gateway that cannot be reached gives kNetworkError (or, where the
// code says "not signed in", the sign-in that was lost).
namespace qm::sms {

inline constexpr int kOk = 0;
inline constexpr int kNoSuchAccount = 7010;
inline constexpr int kWrongPassword = 7011;
inline constexpr int kBadData = 7001;
inline constexpr int kInsufficientBalance = 7020;
inline constexpr int kRefusedContent = 7035;
inline constexpr int kAllNumbersRefused = 7061;
inline constexpr int kNotSignedIn = 10054;        // SkQueryAccu, SkCheckContent, SkModifyPwd
inline constexpr int kSendNotSignedIn = -10054;   // SkMultiSend
inline constexpr int kBadFormat = -3;             // content type other than 101
inline constexpr int kEmptyNumbersOrText = -2;
inline constexpr int kNetworkError = -1;

inline constexpr int kContentTypeText = 101;
inline constexpr int kCheckBufferSize = 200;   // SkCheckContent's error-text buffer

// Ends the open sign-in, if any. Always 0.
int SkLogout();

// endpoints "host:port;host:port" tried in order (port 9902 when missing); the four
// reserved arguments are passed as 0, "", 0, "", "" and ignored. 0 signed in, 7010,
// 7011, kNetworkError when no endpoint answered. Ends a previous sign-in first.
int SkInit(const char* endpoints, const char* account, const char* password, int reserved1, const char* reserved2,
           int reserved3, const char* reserved4, const char* reserved5);

// Balance in points (kPointsPerMessage per message).
int SkQueryAccu(int& points);

// errorText: kCheckBufferSize bytes; on a refusal receives a zero-terminated GBK text
// naming the refused word between "(" and ")".
int SkCheckContent(const char* text, char* errorText);

// numbers separated by line breaks. Each buffer receives at most its size in bytes of
// GBK numbers joined by CR LF (never a cut number; zero-terminated when there is room)
// and its size becomes the length written. 0 when at least one number got the text (the
// refused ones are in the failure list), 7061 when every number was refused.
int SkMultiSend(int contentType, const char* sendTime, const char* extNumber, const char* numbers, const char* text,
                char* successBuffer, char* failureBuffer, int& successSize, int& failureSize);

int SkModifyPwd(const char* newPassword);

}   // namespace qm::sms
