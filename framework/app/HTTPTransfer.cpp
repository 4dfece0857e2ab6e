/*
 * Carries one HTTP request from address to stored reply. Start splits the address and launches Run
 * on a worker, which looks up the host, connects, sends the request and passes received bytes to
 * an HTTPReplyReader that fills mContent. Owner and worker share atomics: mStop ends the worker's
 * loops, and mAbort also turns the final result into RESULT_ABORTED. UpdateStatus, called from the
 * owner's side, copies result changes into a demo being recorded or takes them from one being
 * played, matching records by transfer id.
 */
#include "framework/app/HTTPTransfer.h"

#include "framework/app/Buffer.h"
#include "framework/app/DemoRecordStream.h"
#include "framework/app/HTTPReplyReader.h"
#include "framework/base/StringUtil.h"
#include "platform/crash/ThreadStart.h"
#include "platform/net/HostLookup.h"
#include "platform/net/TcpSocket.h"

#include <chrono>
#include <climits>
#include <cstdint>

namespace Zelk {

namespace {

// Constant-initialised: the crash catcher's transfer is built during static
// initialisation, possibly before this file's dynamic initialisers run.
std::atomic<uint32_t> gNextTransferId{1};

uint32_t NewTransferId() { return gNextTransferId.fetch_add(1); }

} // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(NewTransferId()) {}

HTTPTransfer::~HTTPTransfer()
{
    // The worker uses this object's members, so it must have ended before they are destroyed;
    // destroying a std::thread that is still joinable would also terminate the program.
    mAbort = true;
    mStop = true;
    JoinWorker();
}

void HTTPTransfer::JoinWorker()
{
    // A thread never started or already joined is not joinable, and join would throw on it. One
    // that has finished running still is, and needs the join.
    if (mThread.joinable())
        mThread.join();
}

void HTTPTransfer::Reset()
{
    if (mThreadRunning.load()) {
        mAbort = true;
        mStop = true;
        WaitFinished();
    }
    // Needed even when the worker has already finished, since Start assigns to mThread and
    // assigning over a joinable thread terminates the program. The flags below may be cleared only
    // after this, or a worker still running could miss its order to stop.
    JoinWorker();
    mTransferId = NewTransferId();
    mResult.store(RESULT_PENDING, std::memory_order_release);
    mLastReportedResult = RESULT_PENDING;
    mContent.clear();
    mAddress.clear();
    mRequest.clear();
    mPath.clear();
    mStop = false;
    mAbort = false;
}

void HTTPTransfer::SetUrl(const std::string& address)
{
    Reset();
    // A second id after the one Reset drew: a fresh transfer gets 1 when built, 2 in Reset and 3
    // here. Demo records carry the id, so playback finds them only if it draws ids in the same
    // sequence as the recording did.
    mTransferId = NewTransferId();
    mAddress = address;
    mStop = false;
    mAbort = false;
    mResult.store(RESULT_RUNNING, std::memory_order_release);
    mContent.clear();
    mContentLength = 0;
    mPort = 80;

    size_t start = 0;
    const size_t slashes = address.find("//");
    if (slashes != std::string::npos) {
        mScheme = slashes > 0 ? address.substr(0, slashes - 1) : std::string();
        start = slashes + 2;
    } else {
        mScheme.clear();
    }
    std::string hostPart;
    const size_t slash = address.find('/', start);
    if (slash != std::string::npos) {
        hostPart = address.substr(start, slash - start);
        mPath = address.substr(slash);
    } else {
        hostPart = address.substr(start);
        mPath = "/";
    }
    const size_t colon = hostPart.find(':');
    if (colon != std::string::npos) {
        mPort = int32_t(ReadLeadingInteger(hostPart.substr(colon + 1), INT_MIN, INT_MAX));
        mHost = hostPart.substr(0, colon);
    } else {
        mHost = hostPart;
    }
}

void HTTPTransfer::Start(const std::string& address, const std::string& request)
{
    SetUrl(address);
    mRequest = request;
    mActive = true;
    if (gDemoStream && gDemoStream->IsPlayingDemo())
        return;
    // Set before the thread exists; set afterwards, it could overwrite the false that a quick
    // worker stores at its end.
    mThreadRunning = true;
    mThread = plat::StartThread("zelk-http", [this] { Run(); });
}

void HTTPTransfer::WaitFinished()
{
    while (mActive.load()) {
        UpdateStatus();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void HTTPTransfer::UpdateStatus()
{
    DemoRecordStream* demo = gDemoStream;
    if (!demo)
        return;
    if (demo->IsPlayingDemo()) {
        bool isShort = false;
        int command = 0;
        if (!demo->PendingRecord(isShort, command) || isShort || command != kDemoCommand)
            return;
        Buffer& b = demo->DemoBuffer();
        const int32_t pos = b.GetReadPos();
        // The id is read before it is known whose record this is, so a mismatch puts the read
        // position back and leaves the record unconsumed for the transfer it belongs to.
        if (uint32_t(b.ReadLong()) != mTransferId) {
            b.SetReadPos(pos); // another transfer's record
            return;
        }
        const int32_t result = b.ReadByte();
        mContent = b.ReadString();
        mResult.store(result, std::memory_order_release);
        mLastReportedResult = result;
        demo->ConsumeRecord();
    } else if (demo->IsRecordingDemo()) {
        const int32_t result = GetResult();
        if (result == mLastReportedResult)
            return;
        demo->BeginLongRecord(kDemoCommand);
        Buffer& b = demo->DemoBuffer();
        // Id, result byte and content, in the order playback reads them. Content is left out while
        // the result is RESULT_RUNNING, because the worker may be appending to it at that moment.
        b.WriteLong(int32_t(mTransferId));
        b.WriteByte(uint8_t(result));
        // The buffer's string cuts content beyond its 32767-byte limit.
        b.WriteString(result == RESULT_RUNNING ? std::string() : mContent);
        mLastReportedResult = result;
    }
}

void HTTPTransfer::Fail(int32_t result)
{
    // The result goes first, then mStop, which makes the remaining stages of Run fall through
    // without checks of their own.
    mResult.store(result, std::memory_order_release);
    mStop = true;
}

bool HTTPTransfer::PastDeadline()
{
    if (std::chrono::steady_clock::now() < mDeadline)
        return false;
    Fail(RESULT_TIMED_OUT);
    return true;
}

// True means ready or told to stop, so callers look at mStop again before they touch the socket.
// False means Fail has already stored a reason. The wait is cut into short slices so that an abort
// or the deadline is noticed while the peer is silent.
bool HTTPTransfer::SocketWait(plat::TcpSocket& socket, bool wantRead, bool wantWrite)
{
    for (;;) {
        if (mStop.load())
            return true;
        if (PastDeadline())
            return false;
        switch (socket.Wait(wantRead, wantWrite, 100)) {
        case plat::TcpSocket::WaitState::Error:
            Fail(RESULT_SOCKET_ERROR);
            return false;
        case plat::TcpSocket::WaitState::Ready:
            return true;
        case plat::TcpSocket::WaitState::Timeout:
            break;
        }
    }
}

void HTTPTransfer::Run()
{
    mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeLimitMs);
    plat::TcpSocket socket;
    if (!socket.Open()) {
        Fail(RESULT_SOCKET_ERROR);
    } else if (!mStop.load()) {
        // The look-up counts against the time limit, and an abort ends the
        // wait for it like any other.
        plat::HostLookup lookup(mHost);
        plat::HostLookup::State found = plat::HostLookup::State::Pending;
        while (found == plat::HostLookup::State::Pending && !mStop.load() && !PastDeadline())
            found = lookup.Wait(100);
        // After an abort or a timeout the state is still Pending. Only NotFound needs a failure
        // here, as PastDeadline has stored its own.
        if (found != plat::HostLookup::State::Found) {
            if (found == plat::HostLookup::State::NotFound)
                Fail(RESULT_HOST_NOT_FOUND);
        } else {
            const uint32_t address = lookup.Address();
            auto state = socket.Connect(address, uint16_t(mPort));
            if (state == plat::TcpSocket::ConnectState::Failed) {
                Fail(RESULT_CONNECT_FAILED);
            } else if (state == plat::TcpSocket::ConnectState::InProgress) {
                // A refused or unreachable peer shows only in SO_ERROR once
                // the socket is ready.
                if (!SocketWait(socket, false, true)) {
                    // SocketWait has stored either a timeout, which is kept, or a socket error,
                    // which at this stage means the connection failed.
                    if (mResult.load() != RESULT_TIMED_OUT)
                        Fail(RESULT_CONNECT_FAILED);
                } else if (!mStop.load() && socket.PendingError() != 0) {
                    Fail(RESULT_CONNECT_FAILED);
                }
            }
            while (!mRequest.empty() && !mStop.load()) {
                if (!SocketWait(socket, false, true))
                    break;
                if (mStop.load())
                    break;
                const long sent = socket.Send(mRequest.data(), mRequest.size());
                if (sent < 0) {
                    Fail(RESULT_SEND_FAILED);
                    break;
                }
                // A send may take only part of the request: if 120 of 300 bytes went out, the
                // remaining 180 wait for the next round.
                mRequest.erase(0, size_t(sent));
            }
            ReceiveResponse(socket);
        }
    }
    socket.Close();
    // An abort replaces whatever result was reached before it. Otherwise a result still at
    // RESULT_RUNNING means that no stage failed.
    if (mAbort.load()) {
        mResult.store(RESULT_ABORTED, std::memory_order_release);
        mStop = true;
    } else if (mResult.load() == RESULT_RUNNING) {
        mResult.store(RESULT_DONE, std::memory_order_release);
    }
    // Cleared after the result is stored, so an owner that sees IsActive turn false finds the
    // final result in place.
    mThreadRunning = false;
    mActive = false;
}

void HTTPTransfer::ReceiveResponse(plat::TcpSocket& socket)
{
    HTTPReplyReader reader(mContent, mSizeLimit);
    while (!mStop.load()) {
        if (!SocketWait(socket, true, false) || mStop.load())
            return;
        char chunk[256];
        const long n = socket.Receive(chunk, sizeof chunk);
        // Readiness does not guarantee data. This is tested first so that it is taken neither for
        // an error nor for a close.
        if (n == plat::TcpSocket::kWouldBlock)
            continue;
        if (n < 0) {
            Fail(RESULT_SOCKET_ERROR); // a broken connection is no success
            return;
        }
        if (n == 0)
            reader.Closed();
        else
            reader.Feed(chunk, size_t(n));
        mContentLength = reader.ContentLength();
        // A whole reply returns without storing anything; Run turns RESULT_RUNNING into
        // RESULT_DONE once the socket is closed.
        if (reader.Result() != RESULT_RUNNING) {
            if (reader.Result() != RESULT_DONE)
                Fail(reader.Result());
            return;
        }
    }
}

} // namespace Zelk
