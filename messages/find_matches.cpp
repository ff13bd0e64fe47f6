#include "messages/find_matches.h"

#include <algorithm>

#include <QChar>
#include <QString>

std::string fold_for_find(std::string_view utf8) {
    // Plain ASCII has no accents, and its case folding is lower case.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    const QString decomposed =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
            .normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
            cat == QChar::Mark_Enclosing)
            continue;
        bare += c;
    }
    return bare.toCaseFolded().toStdString();
}

t_find_index::t_find_index(const t_mess_list& list) {
    struct t_order {
        t_date_time start;
        int level;
        std::size_t item;
        const t_list_itm* itm;
    };
    std::vector<t_order> order;
    order.reserve(list.size());
    std::size_t n = 0;
    for (const t_list_itm& i : list) {
        const t_block_key key = i.key();
        // Keys that form no date come last; a loaded list never holds one.
        const t_date_time start = key_is_real(key) ? key_to_date_time(key) : 1.0e12;
        order.push_back({start, key_level(key), n++, &i});
    }
    // Items of one key sort next to each other, in list order.
    std::sort(order.begin(), order.end(), [](const t_order& a, const t_order& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.level != b.level) return a.level < b.level;
        const t_block_key ka = a.itm->key(), kb = b.itm->key();
        const auto fa = {ka.yr, ka.mth, ka.day, ka.hr, ka.qtr_hr};
        const auto fb = {kb.yr, kb.mth, kb.day, kb.hr, kb.qtr_hr};
        if (!std::equal(fa.begin(), fa.end(), fb.begin()))
            return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end());
        return a.item < b.item;
    });
    // A block shows the last of its messages; the earlier ones are never seen again, so only
    // the last one of each key can be found.
    entries_.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const t_list_itm& i = *order[k].itm;
        if (k + 1 < order.size() && order[k + 1].itm->key() == i.key()) continue;
        entries_.push_back({i.key(), i.mess, order[k].item, fold_for_find(i.mess)});
    }
}

std::vector<std::size_t> t_find_index::matches(std::string_view query) const {
    std::vector<std::size_t> found;
    const std::string q = fold_for_find(query);
    if (q.empty()) return found;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].folded.find(q) != std::string::npos) found.push_back(i);
    return found;
}

std::size_t step_match(std::size_t count, std::size_t current, bool forward) {
    if (count == 0) return 0;
    if (current >= count) return forward ? 0 : count - 1;
    if (forward) return current + 1 == count ? 0 : current + 1;
    return current == 0 ? count - 1 : current - 1;
}
