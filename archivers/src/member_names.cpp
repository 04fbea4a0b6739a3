#include "zorpel/archive/member_names.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace zorpel::archive {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters of the DOS layer's names, so that members and files look
// alike: nothing a batch line or a host shell reads specially.
bool is_name_char(char c) {
  const char u = upper(c);
  return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || std::string_view("_-~@^").find(c) != std::string_view::npos;
}

// Letters an alias is made of: name characters without '~', which only
// the number may bring.
std::string alias_letters(std::string_view text) {
  std::string out;
  for (char c : text)
    if (is_name_char(c) && c != '~') out += upper(c);
  return out;
}

bool is_device_stem(std::string_view stem) {
  static constexpr std::array<std::string_view, 4> fixed = {"CON", "PRN", "AUX", "NUL"};
  const std::string s = dos_upper(stem);
  if (std::find(fixed.begin(), fixed.end(), s) != fixed.end()) return true;
  return s.size() == 4 && (s.starts_with("COM") || s.starts_with("LPT")) && s[3] >= '1' && s[3] <= '9';
}

std::string make_alias(std::string_view base, unsigned number) {
  while (!base.empty() && base.front() == '.') base.remove_prefix(1);
  const std::size_t dot = base.rfind('.');
  std::string stem = alias_letters(dot == std::string_view::npos ? base : base.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? std::string() : alias_letters(base.substr(dot + 1));
  if (stem.empty()) stem = "_";
  const std::string tail = "~" + std::to_string(number);
  stem.resize(std::min(stem.size(), 8 - std::min<std::size_t>(tail.size(), 7)));
  ext.resize(std::min<std::size_t>(ext.size(), 3));
  return stem + tail + (ext.empty() ? "" : "." + ext);
}

}  // namespace

std::string dos_upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = upper(c);
  return out;
}

bool same_dos_name(std::string_view name, std::string_view other) {
  return name.size() == other.size() &&
         std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) { return upper(a) == upper(b); });
}

std::string_view base_name(std::string_view stored_name) {
  const std::size_t cut = stored_name.find_last_of("/\\:");
  return cut == std::string_view::npos ? stored_name : stored_name.substr(cut + 1);
}

bool is_valid_short_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  const auto all_name_chars = [](std::string_view part) { return std::all_of(part.begin(), part.end(), is_name_char); };
  return all_name_chars(stem) && all_name_chars(ext) && !is_device_stem(stem);
}

std::vector<std::string> assign_dos_names(const std::vector<std::string>& stored_names) {
  std::vector<std::size_t> order(stored_names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return stored_names[a] < stored_names[b]; });

  std::vector<std::string> names(stored_names.size());
  std::unordered_set<std::string> taken;
  for (std::size_t i : order) {
    const std::string_view base = base_name(stored_names[i]);
    if (is_valid_short_name(base) && taken.insert(dos_upper(base)).second) names[i] = dos_upper(base);
  }
  // Next number to try per alias pattern, so that many long names sharing a
  // stem do not rescan the numbers already handed out.
  std::unordered_map<std::string, unsigned> next_number;
  for (std::size_t i : order) {
    if (!names[i].empty()) continue;
    const std::string_view base = base_name(stored_names[i]);
    unsigned& number = next_number.try_emplace(make_alias(base, 1), 1u).first->second;
    for (;; ++number) {
      std::string alias = make_alias(base, number);
      if (taken.insert(alias).second) {
        names[i] = std::move(alias);
        break;
      }
    }
  }
  return names;
}

}  // namespace zorpel::archive
