#!/usr/bin/env python3
"""Works out, without the program, the concentrate pH and the precipitation
potential at every recovery 0..99 % of a few waters chosen on both sides of
where earlier rules of the projection stepped, and writes the figures that
smooth_waters_test.cpp checks the program against (smooth_waters_expected.h).

The chemistry is that of pinned_water.py beside this file. The test does not
run this script: its output is committed. Run it again only when a formula is
meant to change:

    python3 tests/projection/smooth_waters.py > tests/projection/smooth_waters_expected.h

The waters, each set up as the feed-water calculation leaves it (CO2 and CO3
of its bicarbonate at its pH, with the conditional constants at the feed's
ionic strength and temperature; a closed-system pH correction where dosed,
the sodium of the caustic left out):

- a brackish well water whose concentrate carbonate passes its carbon
  dioxide between 93 and 96 %;
- an alkaline water at 9.5 degrees on a loose membrane that turns from below
  to above calcite saturation between 17 and 18 %;
- a sea water at pH 8.3 and the well water dosed with caustic to pH 8.8:
  feeds whose carbonate already exceeds their carbon dioxide;
- the well water with no carbon dioxide at all;
- the well water dosed with caustic to pH 11, whose hydroxide exceeds its
  bicarbonate at the low recoveries;
- a soft acidic water below saturation up to 91 %;
- a brackish water dosed with caustic to pH 9.5 and 10.5: the precipitation
  potential takes its carbonate and hydroxide as alkalinity, so it rises
  with the dose where the bicarbonate alone fell;
- a mine water at pH 2.5 with no alkalinity but the least bicarbonate the
  analysis takes: a strong acid, whose concentrate pH falls as it
  concentrates;
- and the sea water, whose ionic strength reaches 2 at 62 %: beyond reach
  from there, its ionic strength held.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pinned_water import (ccpp_alkalinity, ionic_strength, k1_cond, k2_cond,  # noqa: E402
                          project_chemistry, strong_alkalinity)

HCO3, CO2, CO3 = 11, 16, 17

# Fraction rejected by IonIndex 0..17, for the membranes used here.
REJECTION = {
    2: [0.9991, 0.9989, 0.9942, 0.9925, 0.9942, 0.9942, 0.9991, 0.9991, 0.9991, 0.9948, 0.9991,
        0.9894, 0.975, 0.9948, 0.9946, 1, 0, 0.99],
    0: [0.9981, 0.9974, 0.9963, 0.995, 0.998, 0.998, 1, 1, 1, 0.9965, 0.9984, 0.9958, 0.98, 0.99,
        0.9935, 1, 0, 0.99],
    3: [0.9959, 0.9971, 0.9937, 0.9908, 0.9937, 0.9937, 0.9959, 0.9959, 0.9959, 0.9939, 0.9965,
        0.9928, 0.975, 0.9939, 0.9856, 1, 0, 0.99],
    7: [0.9403, 0.9405, 0.7785, 0.7453, 0.7785, 0.7785, 0.9403, 0.9403, 0.9403, 0.7811, 0.9587,
        0.8719, 0.6371, 0.7811, 0.6889, 1, 0, 0.99],
}

# Ca Mg Na K Fe Mn Ba Sr Al Cl SO4 HCO3 NO3 F SiO2 PO4, mg/l
WELL = [120, 35, 180, 6, 0, 0, 0, 0, 0, 260, 240, 280, 45, 1.1, 28, 0]
ALKALINE = [81.7755, 184.091, 465.237, 23.0019, 0, 0.0172757, 0.0416073, 0.0627826, 0.0124499,
            381.878, 245.227, 900, 28.2946, 2.15205, 3.71803, 0.291802]
SEA = [410, 1290, 10770, 390, 0.01, 0.001, 0.02, 8, 0, 19350, 2710, 142, 0.5, 1.3, 2, 0.05]
SOFT = [8, 2, 10, 1, 0, 0, 0, 0, 0, 15, 10, 20, 2, 0.1, 5, 0]
BRACKISH = [120, 40, 200, 8, 0.1, 0.02, 0.05, 1.5, 0.01, 350, 250, 300, 10, 0.8, 25, 0]
MINE = [200, 0, 0, 0, 20, 0, 0, 0, 10, 0, 1400, 0.1, 0, 0, 0, 0]

# name, ions, temperature, feed pH, dosed pH (None: no correction), membrane, CO2 kept
WATERS = [
    ("well", WELL, 20.0, 7.6, None, 3, True),
    ("alkaline", ALKALINE, 9.455, 7.0246, None, 7, True),
    ("sea", SEA, 25.0, 8.3, None, 0, True),
    ("caustic to 8.8", WELL, 20.0, 7.6, 8.8, 3, True),
    ("no carbon dioxide", WELL, 20.0, 7.6, None, 3, False),
    ("caustic to 11", WELL, 20.0, 7.6, 11.0, 3, True),
    ("soft", SOFT, 15.0, 6.5, None, 3, True),
    ("brackish caustic to 9.5", BRACKISH, 20.0, 7.6, 9.5, 2, True),
    ("brackish caustic to 10.5", BRACKISH, 20.0, 7.6, 10.5, 2, True),
    ("mine", MINE, 20.0, 2.5, None, 3, True),
]


def dosed_feed(ions, T, feed_ph, dosed_ph, keep_co2):
    """The 18 slots of the dosed feed."""
    I = ionic_strength(list(ions) + [0, 0], sum(ions))
    k1, k2 = k1_cond(I, T), k2_cond(I, T)
    h = 10 ** -feed_ph
    hco3 = ions[HCO3] / 61000
    co2, co3 = h * hco3 / k1, k2 * hco3 / h
    d = list(ions) + [62000 * co2, 60000 * co3]
    if dosed_ph is not None:
        ct, hd = hco3 + co2 + co3, 10 ** -dosed_ph
        d[HCO3] = 61000 * ct / (1 + hd / k1 + k2 / hd)
        d[CO2] = 62000 * ct / (1 + k1 / hd + k1 * k2 / (hd * hd))
        d[CO3] = 60000 * ct / (1 + hd / k2 + hd * hd / (k1 * k2))
    if not keep_co2:
        d[CO2] = 0.0
    return d


def project(feed, T, membrane, dosed_ph):
    """(pH, CCPP) at recoveries 0..99, as the projection works them out, and
    the projection's rows."""
    rows = project_chemistry(feed, REJECTION[membrane], T, dosed_ph)
    return [(r["pH"], r["ccpp"]) for r in rows], rows


def num(x):
    return repr(float(x))


def ratio(c):
    """CO3 / CO2 of a concentrate, by the projection's molar factors."""
    return (1.67e-5 * c[CO3]) / (1.61e-5 * c[CO2])


def check(name, feed, figures, rows, T, dosed_ph):
    """Each water must still show what it was chosen for."""
    ccpps = [p for _, p in figures]
    concentrates = [r["c"] for r in rows]
    if name == "well":
        assert ratio(concentrates[93]) < 0.9 and ratio(concentrates[96]) > 1.2
    if name in ("sea", "caustic to 8.8"):
        assert ratio(feed) > 1.2
    if name == "alkaline":
        assert ccpps[17] == 0 and ccpps[18] > 0
    if name == "soft":
        assert all(p == 0 for p in ccpps[:92])
    if name == "caustic to 11":
        # More hydroxide than bicarbonate, and yet a precipitation potential.
        assert strong_alkalinity(dosed_ph, T) * 61000 > feed[HCO3] and ccpps[0] > 0
    if name.startswith("brackish caustic"):
        # The carbonate and hydroxide count: the alkalinity taken is well above
        # the bicarbonate slot alone.
        alk = ccpp_alkalinity(dosed_ph, feed[HCO3], feed[CO3], rows[0]["I"], T)
        assert alk > 1.2 * feed[HCO3] and ccpps[0] > 0
    if name == "mine":
        assert figures[0][0] < 2.6 and figures[90][0] < 1.6
    if name == "sea":
        # Beyond reach from 62 %, by the ionic strength alone.
        first = next(r["i"] for r in rows if r["beyond"])
        assert first == 62 and sum(concentrates[first]) < 140000
        assert rows[first]["reached"] >= 2 > rows[first - 1]["reached"]
        assert all(r["I"] == rows[first - 1]["I"] for r in rows[first:])
    else:
        # The others only at their last recoveries, if at all.
        assert not any(r["beyond"] for r in rows[:98])


def main():
    w = print
    w("// Generated by tests/projection/smooth_waters.py; do not edit by hand.")
    w("#pragma once")
    w("")
    w("namespace scl::smooth {")
    w("")
    w("struct Water {")
    w("  const char* name;")
    w("  double dosed[18];  // the dosed feed, slots 0..17")
    w("  double temperatureC;")
    w("  double dosedPh;")
    w("  int membrane;")
    w("  bool acid;         // its total alkalinity is below 0: the pH falls as it concentrates")
    w("  int firstBeyondReach;  // 100 where none is")
    w("  double pH[100];    // concentrate pH by recovery")
    w("  double ccpp[100];  // precipitation potential by recovery")
    w("};")
    w("")
    w("inline const Water kWaters[] = {")
    for name, ions, T, feed_ph, dosed_ph, membrane, keep in WATERS:
        feed = dosed_feed(ions, T, feed_ph, dosed_ph, keep)
        ph_dosed = feed_ph if dosed_ph is None else dosed_ph
        figures, rows = project(feed, T, membrane, ph_dosed)
        check(name, feed, figures, rows, T, ph_dosed)
        w(f"    {{\"{name}\",")
        w(f"     {{{', '.join(num(x) for x in feed)}}},")
        acid = feed[HCO3] / 61000 + 2 * feed[CO3] / 60000 + strong_alkalinity(ph_dosed, T) < 0
        beyond = next((r["i"] for r in rows if r["beyond"]), 100)
        w(f"     {num(T)}, {num(ph_dosed)}, {membrane}, {'true' if acid else 'false'}, {beyond},")
        w(f"     {{{', '.join(num(p) for p, _ in figures)}}},")
        w(f"     {{{', '.join(num(c) for _, c in figures)}}}}},")
    w("};")
    w("")
    w("}  // namespace scl::smooth")


def survey():
    for name, ions, T, feed_ph, dosed_ph, membrane, keep in WATERS:
        feed = dosed_feed(ions, T, feed_ph, dosed_ph, keep)
        figures, rows = project(feed, T, membrane, feed_ph if dosed_ph is None else dosed_ph)
        steps = [figures[i + 1][0] - figures[i][0] for i in range(99)]
        print(name, "pH", [round(p, 3) for p, _ in figures[::10]], "steps", round(min(steps), 4),
              round(max(steps[:95]), 4), round(max(steps), 4))
        print("   CCPP", [round(c, 3) for _, c in figures[::10]],
              "falls", min(figures[i + 1][1] - figures[i][1] for i in range(99)))
        print("   beyond", next((r["i"] for r in rows if r["beyond"]), None),
              "I", [round(r["I"], 3) for r in rows[::10]])


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--survey":
        survey()
    else:
        main()
