// Converts about 50 MB of German text in each of the four modes, with the
// production converter and with the literal model, and prints MB/s for both.
//   convert_bench [megabytes] [--program-only]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "convert/LineConverter.h"
#include "lib/Utf8.h"
#include "testing/LiteralModel.h"

namespace {

// The list mixes plain words with umlauts, sharp s, "&", "<", ">", quotes and a soft break "\v",
// so each mode finds something to replace.
const char* const kWords[] = {
    "Die", "Straße", "führt", "über", "grüne", "Hügel", "und", "Täler", "zum", "Fluß",
    "Ärger", "Öl", "Übermut", "schön", "weiß", "König", "Mädchen", "Größe", "Brücke",
    "der", "die", "das", "ein", "eine", "mit", "für", "nicht", "auch", "noch", "wir",
    "Tom & Jerry", "<b>fett</b>", "\"Zitat\"", "a < b", "x > y", "Müller & Söhne",
    "Zeile\vweiter", "Haus", "Garten", "Stadt", "Wasser", "Abend", "Morgen", "sagte",
};

// The fixed seed gives the same text on every run. A paragraph has one to eight lines of six to
// fourteen words, and each line ends in "." and CR LF. An empty line follows each paragraph. The
// size is tested only once per paragraph, so the text can run past bytes.
std::string GermanText(size_t bytes) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<size_t> word(0, sizeof kWords / sizeof kWords[0] - 1);
  std::uniform_int_distribution<int> lineWords(6, 14), paragraphLines(1, 8);
  std::string text;
  text.reserve(bytes + 256);
  while (text.size() < bytes) {
    for (int l = paragraphLines(rng); l > 0; --l) {
      for (int w = lineWords(rng); w > 0; --w) {
        text += kWords[word(rng)];
        text += w > 1 ? " " : ".";
      }
      text += "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  // A first argument that is not a number gives 0, and with it an empty text.
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  bool withModel = !(argc > 2 && std::string(argv[2]) == "--program-only");
  std::string source = GermanText(megabytes * 1000 * 1000);
  const char* names[4] = {"forward", "forward /A", "reverse", "reverse /A"};
  std::printf("%-12s %14s %14s %8s\n", "mode", "program MB/s", "model MB/s", "ratio");
  // Bit 1 of m selects reverse and bit 0 selects /A, so m = 3 is "reverse /A", matching names.
  for (int m = 0; m < 4; ++m) {
    TConvertMode mode;
    mode.Reverse = (m & 2) != 0;
    mode.ReplaceAll = (m & 1) != 0;
    // Reverse modes get the text that the forward conversion made.
    std::string input = source;
    // This forward pass runs outside the timing.
    if (mode.Reverse) {
      TLineConverter forward;
      StartConversion(forward, {false, mode.ReplaceAll});
      TByteBuffer converted;
      ConvertLines(forward, source, true, converted);
      FinishConversion(forward, converted);
      input = std::string(View(converted));
    }
    double mb = input.size() / 1e6;

    TByteBuffer out;
    EnsureSpace(out, input.size() * 2);
    double best = 1e9;
    // The fastest of three runs is reported, and setting up the converter counts toward each run's
    // time.
    for (int run = 0; run < 3; ++run) {
      Clear(out);
      auto start = std::chrono::steady_clock::now();
      TLineConverter conv;
      StartConversion(conv, mode);
      ConvertLines(conv, input, true, out);
      FinishConversion(conv, out);
      best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }

    if (!withModel) {
      std::printf("%-12s %14.0f\n", names[m], mb / best);
      continue;
    }
    // The model is timed once, including the conversions to wide text and back.
    auto start = std::chrono::steady_clock::now();
    TDocument doc;
    SetText(doc, FromUtf8(input));
    literal::ConvertText(doc, {mode.Reverse, mode.ReplaceAll});
    std::string modelOut = ToUtf8(GetText(doc));
    double model = Seconds(std::chrono::steady_clock::now() - start);
    // out still holds the last timed run; any mismatch ends the bench with exit code 1.
    if (modelOut != View(out)) {
      std::printf("%s: program and model differ\n", names[m]);
      return 1;
    }
    // For 50 MB taking 0.5 s against 20 s, this prints 100 and 2.5 MB/s and a ratio of 40x.
    std::printf("%-12s %14.0f %14.1f %7.0fx\n", names[m], mb / best, mb / model, model / best);
  }
  return 0;
}
