// The round trip of one client request through the editor proxies, as figures (a program, not a test):
//   wine pl_proxy_roundtrip_bench.exe [round trips]
// The editor server runs here (32-bit, as in the resident program) with a fake engine, so that only the
// proxies and the message traffic between the processes are measured; an application's client runs in
// a 32-bit and in a 64-bit peer process. Two requests are timed in the client: the editor's text
// (WM_PL_PROXY_GET_EDITOR_TEXT and its PLCD_PROXY_EDITOR_TEXT answer, sent back during the request),
// and a whole check (connect, the text with two words, their ids back, the close).
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "common/proxy/PLEngineServerProxy.h"
#include "testing/proxypeer/FakeEnrichment.h"
#include "testing/proxypeer/RemoteClient.h"

namespace {

std::vector<double> Parse(const std::u16string& text) {
    std::vector<double> values;
    std::string current;
    for (char16_t c : text + u" ") {
        if (c == u' ') {
            if (!current.empty()) values.push_back(std::stod(current));
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
    return values;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
    return sorted[index];
}

void Report(const char* what, int bits, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) {
        std::printf("%-12s %d-bit client: no samples\n", what, bits);
        return;
    }
    double sum = 0;
    for (double s : samples) sum += s;
    std::printf("%-12s %d-bit client: n=%zu median %.0f us, p10 %.0f us, p90 %.0f us, min %.0f us, max %.0f us, "
                "mean %.0f us\n",
                what, bits, samples.size(), Percentile(samples, 0.5), Percentile(samples, 0.1),
                Percentile(samples, 0.9), samples.front(), samples.back(), sum / samples.size());
}

bool Measure(pltest::RemoteClient& client, uint32_t count, bool wholeChecks, std::vector<double>& samples) {
    pltest::ClientCommand command;
    command.kind = pltest::ClientCommandKind::RoundTrips;
    command.a = count;
    command.b = wholeChecks ? 1 : 0;
    client.TakeEvents();
    const HRESULT hr = client.Run(command, 600000);
    for (const pltest::ClientEvent& event : client.TakeEvents()) {
        if (event.type == pltest::ClientEventType::Samples) samples = Parse(event.text);
    }
    return SUCCEEDED(hr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const uint32_t count = argc > 1 ? static_cast<uint32_t>(_wtoi(argv[1])) : 500;
    CoInitialize(nullptr);
    pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
    int failures = 0;
    {
        pl::PLEngineServerProxy server;
        if (!server.CreateHiddenWindow() || FAILED(server.CreateEngine())) return 1;
        for (int bits : {32, 64}) {
            pltest::RemoteClient client(bits, true);
            if (!client.Start()) {
                std::printf("the %d-bit peer did not start\n", bits);
                ++failures;
                continue;
            }
            // The editor's text needs a connected client: one check first, left open.
            pltest::ClientCommand check;
            check.kind = pltest::ClientCommandKind::CheckText;
            check.text = u"Hi you";
            client.Run(check);
            std::vector<double> samples;
            if (!Measure(client, count, false, samples)) ++failures;
            Report("editor text", bits, samples);
            client.Run(pltest::ClientCommandKind::CloseEditor);
            if (!Measure(client, count, true, samples)) ++failures;
            Report("whole check", bits, samples);
            client.Quit();
        }
    }
    pl::PLEngineServerProxy::SetEngineCreatorForTesting(nullptr);
    CoUninitialize();
    return failures == 0 ? 0 : 2;
}
