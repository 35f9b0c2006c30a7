// comcheck: a Windows program that uses a COM port exactly as Qt 6.4's QSerialPort does on
// Windows, and checks two exchanges with the LED board byte for byte: "#BEGIN\n" and its
// reply, then the all-off command "#L00 00 00 00 FF\n" and its reply.
//
// The port is driven the way qserialport_win.cpp drives it: an overlapped handle; the
// settings through GetCommState/SetCommState; read timeouts that return at once
// (ReadIntervalTimeout MAXDWORD); SetCommMask(EV_RXCHAR); one I/O completion port with a
// thread of its own that collects every finished operation (QWinOverlappedIoNotifier);
// WaitCommEvent to learn that bytes came, then overlapped ReadFile until the driver's
// queue is empty (ClearCommError), then WaitCommEvent again; overlapped WriteFile.
// Before the exchanges it raises DTR (EscapeCommFunction, then the DCB, as
// setDataTerminalReady does) and empties both directions (PurgeComm, as clear() does).
//
//   comcheck COMn [BEGIN_REPLY [OFF_REPLY]]
//
// The replies take the escapes \r, \n and \\; they default to those of the simulated board.
// Exit status 0 when both replies arrived exactly, 1 otherwise, with the step that failed.

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CHUNK 32768  // QSERIALPORT_BUFFERSIZE
#define WAIT_MS 3000
#define FINISH_KEY ((ULONG_PTR)1)
#define PORT_KEY ((ULONG_PTR)2)
#define MAX_RESULTS 64

typedef struct {
    DWORD bytes;
    DWORD error;
    OVERLAPPED* overlapped;
} Result;

typedef struct {
    HANDLE handle;
    DCB restored_dcb;
    COMMTIMEOUTS restored_timeouts;

    // The completion port, its thread, and the finished operations it hands over.
    HANDLE iocp;
    HANDLE thread;
    HANDLE results_ready;  // a semaphore: one count per queued result
    CRITICAL_SECTION lock;
    Result results[MAX_RESULTS];
    int first, count;

    OVERLAPPED comm_ov, read_ov, write_ov;
    DWORD triggered_mask;
    BOOL comm_started, read_started, write_started;
    char chunk[CHUNK];

    char received[4096];
    size_t received_size;
    BOOL failed;
} Port;

static void fail(Port* port, const char* format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "comcheck: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    port->failed = TRUE;
}

static void fail_system(Port* port, const char* call, DWORD error) {
    fail(port, "%s failed: error %lu", call, (unsigned long)error);
}

// ---- the completion port thread (QWinIoCompletionPort::run) ----

static DWORD WINAPI completion_thread(void* arg) {
    Port* port = arg;
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = NULL;
        const BOOL ok = GetQueuedCompletionStatus(port->iocp, &bytes, &key, &overlapped, INFINITE);
        if (!ok && !overlapped)
            return 1;
        if (key == FINISH_KEY)
            return 0;
        EnterCriticalSection(&port->lock);
        if (port->count < MAX_RESULTS) {
            Result* r = &port->results[(port->first + port->count++) % MAX_RESULTS];
            r->bytes = bytes;
            r->error = ok ? ERROR_SUCCESS : GetLastError();
            r->overlapped = overlapped;
        }
        LeaveCriticalSection(&port->lock);
        ReleaseSemaphore(port->results_ready, 1, NULL);
    }
}

// ---- starting operations (startAsyncCommunication, startAsyncRead, _q_startAsyncWrite) ----

static BOOL pending_or_done(BOOL ok) {
    return ok || GetLastError() == ERROR_IO_PENDING;
}

static BOOL start_wait(Port* port) {
    if (port->comm_started)
        return TRUE;
    ZeroMemory(&port->comm_ov, sizeof port->comm_ov);
    if (!pending_or_done(WaitCommEvent(port->handle, &port->triggered_mask, &port->comm_ov))) {
        fail_system(port, "WaitCommEvent", GetLastError());
        return FALSE;
    }
    port->comm_started = TRUE;
    return TRUE;
}

static BOOL start_read(Port* port) {
    if (port->read_started)
        return TRUE;
    ZeroMemory(&port->read_ov, sizeof port->read_ov);
    if (!pending_or_done(ReadFile(port->handle, port->chunk, CHUNK, NULL, &port->read_ov))) {
        fail_system(port, "ReadFile", GetLastError());
        return FALSE;
    }
    port->read_started = TRUE;
    return TRUE;
}

static BOOL start_write(Port* port, const char* data, DWORD size) {
    ZeroMemory(&port->write_ov, sizeof port->write_ov);
    if (!pending_or_done(WriteFile(port->handle, data, size, NULL, &port->write_ov))) {
        fail_system(port, "WriteFile", GetLastError());
        return FALSE;
    }
    port->write_started = TRUE;
    return TRUE;
}

static DWORD queued_input(Port* port) {
    COMSTAT status;
    if (!ClearCommError(port->handle, NULL, &status)) {
        fail_system(port, "ClearCommError", GetLastError());
        return 0;
    }
    return status.cbInQue;
}

// ---- finished operations (_q_notified and the complete* functions) ----

static void complete(Port* port, const Result* r) {
    if (r->error != ERROR_SUCCESS) {
        fail_system(port, "an overlapped operation", r->error);
        return;
    }
    if (r->overlapped == &port->comm_ov) {
        port->comm_started = FALSE;
        start_read(port);
    } else if (r->overlapped == &port->read_ov) {
        const size_t room = sizeof port->received - port->received_size;
        const size_t n = r->bytes < room ? r->bytes : room;
        memcpy(port->received + port->received_size, port->chunk, n);
        port->received_size += n;
        port->read_started = FALSE;
        if (r->bytes == CHUNK || queued_input(port) > 0)
            start_read(port);
        else
            start_wait(port);
    } else if (r->overlapped == &port->write_ov) {
        port->write_started = FALSE;
    } else {
        fail(port, "a completion for an unknown operation");
    }
}

// Waits for the next finished operation, handles it and returns it (waitForNotified);
// NULL when none finished before the deadline (a tick count).
static OVERLAPPED* wait_notified(Port* port, DWORD deadline) {
    const LONG left = (LONG)(deadline - GetTickCount());
    if (left <= 0 || WaitForSingleObject(port->results_ready, (DWORD)left) != WAIT_OBJECT_0)
        return NULL;
    EnterCriticalSection(&port->lock);
    const Result r = port->results[port->first];
    port->first = (port->first + 1) % MAX_RESULTS;
    port->count--;
    LeaveCriticalSection(&port->lock);
    complete(port, &r);
    return r.overlapped;
}

// ---- open and close (QSerialPortPrivate::open, initialize, close) ----

static BOOL get_dcb(Port* port, DCB* dcb) {
    ZeroMemory(dcb, sizeof *dcb);
    dcb->DCBlength = sizeof *dcb;
    if (GetCommState(port->handle, dcb))
        return TRUE;
    fail_system(port, "GetCommState", GetLastError());
    return FALSE;
}

static BOOL set_dcb(Port* port, DCB* dcb) {
    if (SetCommState(port->handle, dcb))
        return TRUE;
    fail_system(port, "SetCommState", GetLastError());
    return FALSE;
}

static BOOL initialize(Port* port) {
    DCB dcb;
    if (!get_dcb(port, &dcb))
        return FALSE;
    port->restored_dcb = dcb;
    dcb.fBinary = TRUE;  // qt_set_common_props
    dcb.fAbortOnError = FALSE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
    if (dcb.fRtsControl != RTS_CONTROL_HANDSHAKE)
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.BaudRate = 115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    dcb.StopBits = ONESTOPBIT;
    dcb.fInX = FALSE;  // no flow control
    dcb.fOutX = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
    if (!set_dcb(port, &dcb))
        return FALSE;

    if (!GetCommTimeouts(port->handle, &port->restored_timeouts)) {
        fail_system(port, "GetCommTimeouts", GetLastError());
        return FALSE;
    }
    COMMTIMEOUTS timeouts;
    ZeroMemory(&timeouts, sizeof timeouts);
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(port->handle, &timeouts)) {
        fail_system(port, "SetCommTimeouts", GetLastError());
        return FALSE;
    }
    if (!SetCommMask(port->handle, EV_RXCHAR)) {
        fail_system(port, "SetCommMask", GetLastError());
        return FALSE;
    }

    InitializeCriticalSection(&port->lock);
    port->results_ready = CreateSemaphoreW(NULL, 0, MAX_RESULTS, NULL);
    port->iocp = CreateIoCompletionPort(INVALID_HANDLE_VALUE, NULL, 0, 0);
    if (!port->iocp || !CreateIoCompletionPort(port->handle, port->iocp, PORT_KEY, 0)) {
        fail_system(port, "CreateIoCompletionPort", GetLastError());
        return FALSE;
    }
    port->thread = CreateThread(NULL, 0, completion_thread, port, 0, NULL);
    return start_wait(port);
}

static BOOL open_port(Port* port, const char* name) {
    char path[64];
    snprintf(path, sizeof path, "\\\\.\\%s", name);
    wchar_t wide[64];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 64);
    port->handle = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, NULL);
    if (port->handle == INVALID_HANDLE_VALUE) {
        fail_system(port, "CreateFile", GetLastError());
        return FALSE;
    }
    return initialize(port);
}

static void close_port(Port* port) {
    CancelIo(port->handle);
    if (port->thread) {
        PostQueuedCompletionStatus(port->iocp, 0, FINISH_KEY, NULL);
        WaitForSingleObject(port->thread, INFINITE);
        CloseHandle(port->thread);
    }
    SetCommState(port->handle, &port->restored_dcb);
    SetCommTimeouts(port->handle, &port->restored_timeouts);
    CloseHandle(port->handle);
}

// ---- what the program asks of the port ----

static BOOL raise_dtr(Port* port) {  // setDataTerminalReady(true)
    if (!EscapeCommFunction(port->handle, SETDTR)) {
        fail_system(port, "EscapeCommFunction(SETDTR)", GetLastError());
        return FALSE;
    }
    DCB dcb;
    if (!get_dcb(port, &dcb))
        return FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    return set_dcb(port, &dcb);
}

static BOOL clear_both(Port* port) {  // clear(AllDirections)
    if (!PurgeComm(port->handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR)) {
        fail_system(port, "PurgeComm", GetLastError());
        return FALSE;
    }
    return start_wait(port);
}

static BOOL write_all(Port* port, const char* text) {  // write() + waitForBytesWritten()
    if (!start_write(port, text, (DWORD)strlen(text)))
        return FALSE;
    const DWORD deadline = GetTickCount() + WAIT_MS;
    while (port->write_started && !port->failed) {
        if (!wait_notified(port, deadline)) {
            fail(port, "no completion for the write of \"%s\"", text);
            return FALSE;
        }
    }
    return !port->failed;
}

static void print_escaped(FILE* out, const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = (unsigned char)bytes[i];
        if (c == '\r')
            fputs("\\r", out);
        else if (c == '\n')
            fputs("\\n", out);
        else if (c < 0x20 || c >= 0x7f)
            fprintf(out, "\\x%02x", c);
        else
            fputc(c, out);
    }
}

// Sends a command and checks that exactly the expected reply comes back (waitForReadyRead
// until that many bytes are in, then a short wait for anything that should not be there).
static BOOL exchange(Port* port, const char* command, const char* reply) {
    port->received_size = 0;
    if (!write_all(port, command))
        return FALSE;
    const size_t want = strlen(reply);
    DWORD deadline = GetTickCount() + WAIT_MS;
    while (port->received_size < want && !port->failed && wait_notified(port, deadline)) {
    }
    deadline = GetTickCount() + 100;
    while (!port->failed && wait_notified(port, deadline)) {
    }
    const BOOL same = port->received_size == want && memcmp(port->received, reply, want) == 0;
    printf("%s \"", same ? "ok  " : "FAIL");
    print_escaped(stdout, command, strlen(command));
    printf("\" -> \"");
    print_escaped(stdout, port->received, port->received_size);
    printf("\"");
    if (!same) {
        printf(", expected \"");
        print_escaped(stdout, reply, want);
        printf("\"");
    }
    printf("\n");
    fflush(stdout);
    return same && !port->failed;
}

static char* unescape(const char* text) {
    char* out = malloc(strlen(text) + 1);
    char* o = out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\\' && p[1]) {
            ++p;
            *o++ = *p == 'r' ? '\r' : *p == 'n' ? '\n' : *p;
        } else {
            *o++ = *p;
        }
    }
    *o = '\0';
    return out;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: comcheck COMn [BEGIN_REPLY [OFF_REPLY]]\n");
        return 2;
    }
    const char* begin_reply = argc > 2 ? unescape(argv[2]) : "LED controller simulator ready\r\n";
    const char* off_reply = argc > 3 ? unescape(argv[3]) : "OK\r\n";

    static Port port;
    const BOOL opened = open_port(&port, argv[1]);
    BOOL passed = opened && raise_dtr(&port) && clear_both(&port) &&
                  exchange(&port, "#BEGIN\n", begin_reply) &&
                  exchange(&port, "#L00 00 00 00 FF\n", off_reply);
    if (port.handle != INVALID_HANDLE_VALUE && port.handle)
        close_port(&port);
    passed = passed && !port.failed;
    printf("%s\n", passed ? "comcheck: passed" : "comcheck: FAILED");
    return passed ? 0 : 1;
}
