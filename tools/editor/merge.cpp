#include "merge.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Lines as numbers, equal lines the same number, so that comparing two is
// one instruction.
struct EditLines {
    std::vector<std::string> text;  // each number's line
    std::unordered_map<std::string, int> number;
};

static std::vector<int> editNumberLines(EditLines* lines, const std::string& text)
{
    std::vector<int> numbers;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto found = lines->number.emplace(line, (int)lines->text.size());
        if (found.second)
            lines->text.push_back(line);
        numbers.push_back(found.first->second);
        if (end == std::string::npos)
            return numbers;
        start = end + 1;
    }
}

// One side's change: base lines [from, to) replaced by lines.
struct EditHunk {
    int from, to;
    std::vector<int> lines;
};

static bool operator==(const EditHunk& a, const EditHunk& b)
{
    return a.from == b.from && a.to == b.to && a.lines == b.lines;
}

// The shortest way from a to b (Myers' O(ND) search), as steps: '=' a line
// both keep, '-' a line of a removed, '+' a line of b inserted. false when
// it takes more than EDIT_MERGE_MAX_CHANGES changes.
static bool editSteps(const std::vector<int>& a, const std::vector<int>& b, std::string* steps)
{
    int n = (int)a.size(), m = (int)b.size(), limit = std::min(n + m, (int)EDIT_MERGE_MAX_CHANGES);
    std::vector<int> v(2 * limit + 3, 0);
    std::vector<std::vector<int>> trace;  // v before each round d, over k in [-d-1, d+1]
    int offset = limit + 1, rounds = -1;
    for (int d = 0; d <= limit && rounds < 0; d++) {
        trace.emplace_back(v.begin() + offset - d - 1, v.begin() + offset + d + 2);
        for (int k = -d; k <= d && rounds < 0; k += 2) {
            bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            int x = down ? v[offset + k + 1] : v[offset + k - 1] + 1, y = x - k;
            while (x < n && y < m && a[x] == b[y])
                x++, y++;
            v[offset + k] = x;
            if (x >= n && y >= m)
                rounds = d;
        }
    }
    if (rounds < 0)
        return false;
    steps->clear();
    for (int d = rounds, x = n, y = m; d >= 0; d--) {
        const std::vector<int>& was = trace[d];
        auto at = [&](int k) { return was[k + d + 1]; };
        int k = x - y;
        int back = k == -d || (k != d && at(k - 1) < at(k + 1)) ? k + 1 : k - 1;
        int px = d == 0 ? 0 : at(back), py = d == 0 ? 0 : px - back;
        for (; x > px && y > py; x--, y--)
            *steps += '=';
        if (d > 0)
            *steps += x == px ? '+' : '-';
        x = px;
        y = py;
    }
    std::reverse(steps->begin(), steps->end());
    return true;
}

// The changes from base to side, in the order of the base.
static bool editHunks(const std::vector<int>& base, const std::vector<int>& side, std::vector<EditHunk>* hunks)
{
    std::string steps;
    if (!editSteps(base, side, &steps))
        return false;
    int x = 0, y = 0;
    for (size_t i = 0; i < steps.size();) {
        if (steps[i] == '=') {
            x++, y++, i++;
            continue;
        }
        EditHunk h = {x, x, {}};
        for (; i < steps.size() && steps[i] != '='; i++)
            steps[i] == '-' ? (void)x++ : h.lines.push_back(side[y++]);
        h.to = x;
        hunks->push_back(std::move(h));
    }
    return true;
}

// Whether two changes of the two sides cannot both be taken.
static bool editClash(const EditHunk& a, const EditHunk& b)
{
    if (a == b)
        return false;
    bool overlap = a.from < b.to && b.from < a.to;
    bool samePlace = a.from == a.to && b.from == b.to && a.from == b.from;
    return overlap || samePlace;
}

// The first base line (0-based) where a change of one side clashes with one
// of the other, -1 when none does.
static int editFirstClash(const std::vector<EditHunk>& mine, const std::vector<EditHunk>& theirs)
{
    for (const EditHunk& a : mine)
        for (const EditHunk& b : theirs) {
            if (b.from > a.to)
                break;
            if (editClash(a, b))
                return std::min(a.from, b.from);
        }
    return -1;
}

// The base with every change taken, each once.
static std::string editApply(const std::vector<int>& base, std::vector<EditHunk> all, const EditLines& lines)
{
    std::stable_sort(all.begin(), all.end(), [](const EditHunk& a, const EditHunk& b) {
        return a.from != b.from ? a.from < b.from : (a.to == a.from) > (b.to == b.from);
    });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<int> out;
    int x = 0;
    for (const EditHunk& h : all) {
        out.insert(out.end(), base.begin() + x, base.begin() + h.from);
        out.insert(out.end(), h.lines.begin(), h.lines.end());
        x = h.to;
    }
    out.insert(out.end(), base.begin() + x, base.end());
    std::string text;
    for (size_t i = 0; i < out.size(); i++)
        text += (i ? "\n" : "") + lines.text[out[i]];
    return text;
}

EditMerge editMerge(const std::string& base, const std::string& mine, const std::string& theirs)
{
    if (mine == base || mine == theirs)
        return EditMerge{true, theirs, 0};
    if (theirs == base)
        return EditMerge{true, mine, 0};
    EditLines lines;
    std::vector<int> b = editNumberLines(&lines, base), m = editNumberLines(&lines, mine),
                     t = editNumberLines(&lines, theirs);
    std::vector<EditHunk> ours, others;
    if (!editHunks(b, m, &ours) || !editHunks(b, t, &others))
        return EditMerge{false, "", 0};
    int clash = editFirstClash(ours, others);
    if (clash >= 0)
        return EditMerge{false, "", clash + 1};
    ours.insert(ours.end(), others.begin(), others.end());
    return EditMerge{true, editApply(b, std::move(ours), lines), 0};
}
