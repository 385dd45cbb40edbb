#!/usr/bin/env python3
"""Works out the projection of one hand-picked brackish water from the
chemistry's formulas alone, without the program, and writes the figures that
pinned_water_test.cpp checks the program against (pinned_water_expected.h).

The test does not run this script: its output is committed. Run it again only
when a formula is meant to change, and say in the commit why the figures moved:

    python3 tests/projection/pinned_water.py > tests/projection/pinned_water_expected.h

The water is chosen so that the recoveries of the table reach every branch the
figures depend on: concentrates whose carbonate is small beside their carbon
dioxide and concentrates where it is larger (the pH is one root across them);
the Langelier index below and the Stiff and Davies index above 10000 mg/l;
calcium phosphate with and without an ion product; the iron and manganese rule
above 500 mg/l of precipitation potential; silica beyond every product but
one; and a dosed feed that differs from the raw water (acid dosing), so that
the raw water's Langelier index shows which dissolved solids it was given.
"""
import math

# --------------------------------------------------------------------- tables
# Ca Mg Na K Fe Mn Ba Sr Al Cl SO4 HCO3 NO3 F SiO2 PO4 CO2 CO3
ION_WEIGHT = [40.08, 24.32, 22.99, 39.1, 55.85, 54.9, 137.36, 87.63, 27,
              35.46, 96.07, 61.02, 62.01, 19, 60.1, 95, 0, 0]
ION_CHARGE = [2, 2, 1, 1, 2, 2, 2, 2, 3, 1, 2, 1, 1, 1, 1, 3, 0, 0]
# Membrane 3, "Standard Brackish PA".
REJECTION = [0.9959, 0.9971, 0.9937, 0.9908, 0.9937, 0.9937, 0.9959, 0.9959,
             0.9959, 0.9939, 0.9965, 0.9928, 0.975, 0.9939, 0.9856, 1, 0, 0.99]
CA, MG, FE, MN, BA, SR, AL, SO4, HCO3, F, SIO2, PO4, CO2, CO3 = (
    0, 1, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 17)

MIN_DOSE = [None, 2, 2, 2, 2, 2.2, 2.5, 2.75, 3, 2]
MIN_DOSE_SEA = [None, 1.5, 1.5, 1, 1.5, 1, 1.25, 2.25, 2.5, 1]
COAGULANT_INCOMPATIBLE = [None, 1, 1, 0, 1, 0, 0, 0, 0, 0]


def product_curves():
    """Dose-curve terms k1..k8 by product 1..9 and index 1..12."""
    common = {
        1: [0, 0.1, 0, 0, 0, 0, 0, 3],
        2: [0.375, 0.96, 0, 0, 0, 0, 2, 3.5],
        3: [0, 0.1, 0.3797, 0.8772, 0, 0, 1, 105],
        4: [0.4893, 0.1031, 0, 0, 0, 0, 1.5, 35],
        5: [0, 0.1, 0, 0, 0, 0, 1, 1000],
        6: [0, 0.1, 0, 0, 0, 0, 5, 1],
        7: [0, 0.1, 0, 0, 0, 0, 5, 0.500001],
        8: [0, 0.1, 0, 0, 0, 0, 5, 0.200001],
        9: [0, 0.1, 0, 0, 0, 0, 0, 1],
        10: [2.4491, 0.0017, 0, 0, 0, 0, 0, 910],
        11: [2.3988, 0.1912, 0, 0, 0, 0, 0, 13],
        12: [0, 0, 0, 0, 0, 0, 0, 1],
    }
    k = {p: {s: [None] + list(common[s]) for s in common} for p in range(1, 10)}
    k[1][2][8] = 2
    k[1][4][1], k[1][4][2] = 3.2872, 0.0451
    k[2][10][1], k[2][10][2], k[2][10][5], k[2][10][6] = 4.6168, 0.0025, 0.0029, 1.2341
    k[2][12][8] = 10
    k[3][2][7] = 1
    k[3][4][8] = 25
    k[3][10][5], k[3][10][6] = 0.0029, 1.2341
    k[4][9][7], k[4][9][8] = 15, 240.001
    k[4][10][1], k[4][10][2] = 4.6168, 0.0025
    k[5][10][5], k[5][10][6] = 0.0029, 1.2341
    k[9][2][1], k[9][2][2], k[9][2][7], k[9][2][8] = 0.7782, 0.5871, 1, 7
    k[9][3][8] = 230
    k[9][10][5], k[9][10][6] = 0.0029, 1.2341
    for p in (5, 6, 7, 8):
        k[p][2][8], k[p][3][8], k[p][4][8] = 3, 80, 20
    for p, m, m7 in ((6, 2, 1.5), (7, 3, 2), (8, 4, 2.5)):
        for s in range(1, 11):
            k[p][s][1] = k[5][s][1] * m
            k[p][s][3] = k[5][s][3] * m
            k[p][s][7] = k[5][s][7] * m7
    return k


# ------------------------------------------------------------------ chemistry
def log10(x):
    return math.log(x) / math.log(10)


def davies(I):
    d = math.sqrt(I) / (1 + math.sqrt(I)) - 0.3 * I
    return 10 ** (-0.51 * d), 10 ** (-2.04 * d), 10 ** (-4.59 * d)


def pk1(TK):
    return 17052 / TK + 215.2 * log10(TK) - 0.127 * TK - 545.56


def pk2(TK):
    return 2904.4 / TK + 0.0238 * TK - 6.5


def k1_cond(I, T):
    g1, _, _ = davies(I)
    return 10 ** -pk1(T + 273) / g1


def k2_cond(I, T):
    g1, g2, _ = davies(I)
    return 10 ** -pk2(T + 273) * g1 / g2


def lsi(pH, ca, hco3, T, tds):
    if ca < 0.01 or hco3 < 0.01 or tds < 0.00001:
        return 0.0
    a = 0.044 * math.log(tds) - 0.104
    b = 3.08 * math.exp(-0.00563 * (9 * T / 5 + 32))
    c = 0.435 * math.log(ca) - 0.4
    d = 0.434 * math.log(hco3) + 0.0028
    return pH - ((9.3 + a + b) - (c + d))


def stiff_davies(pH, ca, hco3, T, I):
    if ca < 0.01 or hco3 < 0.01 or I < 0.0001:
        return 0.0
    pca = 5 - log10(2.49 * ca)
    palk = 4.7 - log10(0.819 * hco3)
    if I >= 1.3:
        x = 0.5866 - 0.0095 * (I - 1.4)
    elif I > 1:
        x = 0.5855 + 0.007333 * (I - 1)
    elif I > 0.4:
        x = 0.5539 + 0.0632 * (I - 0.5)
    elif I >= 0.3:
        x = 0.4843 + 0.199333 * (I - 0.1)
    else:
        x = 0.4843 + 0.2485 * (I - 0.1)
    return pH - (pca + palk + 10 ** x - 0.02 * T)


def ccpp(pH, ca, hco3, I, T):
    """Precipitation potential: the alkalinity lost (mg/l as CaCO3) down to the
    pH at which the water, holding its acidity and 2 Ca - Alk, is in
    equilibrium with calcite. Found here by plain bisection of [2, pH] down to
    the last representable digit. 0 when the water is at or below saturation
    (that pH lies at or above its own, or its alkalinity holds no carbonate at
    its own pH); the alkalinity lost down to pH 2 when that pH lies below 2."""
    ca_m = ca / 40000
    a0 = hco3 / 62000
    g1, g2, _ = davies(I)
    ks = 10 ** -(8.03 + 0.0118 * T) / g2 ** 2
    TK = T + 273
    k1 = 10 ** -pk1(TK) / g1 ** 2
    k2 = 10 ** -pk2(TK) / g2
    kw = 10 ** -(4787.3 / TK + 7.13 * log10(TK) + 0.0104 * TK - 22.8) / g1 ** 2
    h = 10 ** -pH
    w = h - kw / h
    acy = w + (a0 + w) * (1 + 2 * h / k1) / (1 + 2 * k2 / h)
    d0 = 2 * ca_m - a0

    def state(t):
        """(at or below equilibrium, CCPP) of the water brought to pH t."""
        ht = 10 ** -t
        wt = ht - kw / ht
        p = 1 + 2 * ht / k1
        q = 1 + 2 * k2 / ht
        r = 2 + ht / k2
        held = acy - wt  # HCO3 + 2 H2CO3: no carbonate at all once it is 0
        alk = q * held / p - wt
        value = 50000 * (a0 - alk)
        if held <= 0:
            return True, value
        dt = 2 * ks * r * p / (q * held) - q * held / p + wt
        return dt >= d0, value

    if pH <= 2 or state(pH)[0]:
        return 0.0
    below, at_two = state(2.0)
    if not below:
        return at_two
    lo, hi = 2.0, pH
    while True:
        mid = 0.5 * (lo + hi)
        if mid <= lo or mid >= hi:
            break
        if state(mid)[0]:
            lo = mid
        else:
            hi = mid
    return state(hi)[1]


def water_constant(T):
    """Kw of the feed-water calculation (4787, no activity correction)."""
    TK = T + 273
    return 10 ** -(4787 / TK + 7.13 * log10(TK) + 0.0104 * TK - 22.8)


def strong_alkalinity(pH, T):
    """OH - H of a water at its pH, mol/l: the part of its alkalinity that is
    not carbonate."""
    h = 10 ** -pH
    return water_constant(T) / h - h


def concentrate_ph(c, I, T, fallback, strong=0.0):
    """pH of a concentrate whose CO2 passes the membrane and whose total
    alkalinity HCO3 + 2 CO3 + OH - H is concentrated: the carbonate part as
    its slots are, the rest (`strong`, mol/l, negative for an acid water) as
    given. The one h of HCO3 + 2 CO3 + Kw/h - h = alkalinity with
    HCO3 = x/h, CO3 = x K2'/h^2, x = CO2 K1'; the left side falls as h
    rises, so plain bisection of the pH finds it to the last digit. Without
    CO2 the carbonate/bicarbonate pair sets it; without either, the fallback
    stands."""
    k1, k2 = k1_cond(I, T), k2_cond(I, T)
    hco3, co2, co3 = 1.64e-5 * c[HCO3], 1.61e-5 * c[CO2], 1.67e-5 * c[CO3]
    if co2 > 0:
        alk = hco3 + 2 * co3 + strong
        x, kw = co2 * k1, water_constant(T)

        def excess(pH):  # rises with the pH
            h = 10 ** -pH
            return x / h + 2 * x * k2 / (h * h) + kw / h - h - alk
        lo, hi = -10.0, 40.0
        assert excess(lo) < 0 < excess(hi)
        while True:
            mid = 0.5 * (lo + hi)
            if mid <= lo or mid >= hi:
                break
            if excess(mid) < 0:
                lo = mid
            else:
                hi = mid
        return hi if abs(excess(hi)) <= abs(excess(lo)) else lo
    if co3 > 0 and hco3 > 0:
        return -log10(k2) + log10(co3 / hco3)
    return fallback


def ccpp_alkalinity(pH, hco3, co3, I, T):
    """The total alkalinity HCO3 + 2 CO3 + OH - H that the precipitation
    potential takes, in its unit (mg/l as HCO3 at 62000 per equivalent), with
    OH and H as its own equations have them at the pH."""
    g1, _, _ = davies(I)
    TK = T + 273
    kw = 10 ** -(4787.3 / TK + 7.13 * log10(TK) + 0.0104 * TK - 22.8) / g1 ** 2
    h = 10 ** -pH
    return hco3 + 62000 * (2 * co3 / 60000 + kw / h - h)


def ksp_caso4(I, T):
    t = 25 if T > 25 else T
    return (8e-5 + 0.0016 * I - 0.0002 * I * I) + t * (1e-6 + 2e-5 * I - 6e-6 * I * I)


def ksp_srso4(I, T):
    return 2.06e-5 * I ** 0.9014


def ksp_baso4(I, T):
    return 6.89e-9 * I ** 0.86


def phc_capo4(ca, po4, T):
    return (11.755 - log10(2.49 * ca) - log10(po4) - 2 * log10(T)) / 0.65


def ip_capo4(ca, po4, pH, I, T):
    pt = 3.23e-5 * (po4 * 31 / 95)
    g1, g2, g3 = davies(I)
    h = 10 ** -pH
    k2 = 6.31e-8 * g1 / g2
    k3 = 4.17e-13 * g2 / g3
    free = pt / (1 + h / k3 + h * h / (k2 * k3))
    return (2.5e-5 * ca) ** 5 * free ** 3 * (1e-14 / h)


def ksp_capo4(ca, po4, pH, I, T):
    _, g2, g3 = davies(I)
    TK = T + 273
    return 10 ** (-8219.41 / TK - 1.6657 - 0.098215 * TK) / (g2 ** 5 * g3 ** 3)


def mgoh2(mg, pH, I, T):
    """Ion product and K'sp of Mg(OH)2 (its own Kw, with 4787)."""
    _, g2, _ = davies(I)
    TK = T + 273
    kw = 10 ** -(4787 / TK + 7.13 * log10(TK) + 0.0104 * TK - 22.8)
    oh = kw / 10 ** -pH
    return 4.11e-5 * mg * oh * oh, 2.45e-11 / g2


def concentrates(feed, rejection):
    """The concentrate at every recovery 0..99: the log-mean form while it
    rises with the recovery; from where it would fall (a loosely rejected ion
    at a high recovery) the ion grows from the recovery before by
    ((101 - i) / (100 - i)) ** rejection. CO2 passes the membrane."""
    rows, loose = [list(feed)], [False] * 18
    for i in range(1, 100):
        r = i / 100
        cf = -math.log(1 - r) / r
        before, c = rows[i - 1], [0.0] * 18
        for k in range(18):
            if k == CO2:
                c[k] = feed[CO2]
                continue
            if not loose[k]:
                log_mean = (100 * feed[k] - i * (1 - rejection[k]) * cf * feed[k]) / (100 - i)
                if not log_mean < before[k]:
                    c[k] = log_mean
                    continue
                loose[k] = True
            c[k] = before[k] * ((101 - i) / (100 - i)) ** rejection[k]
        rows.append(c)
    return rows


def ionic_strength(c, tds):
    """mol per kg of water, ions 0..15."""
    return 0.5 * sum(ION_CHARGE[k] ** 2 * c[k] / (1000 * ION_WEIGHT[k]) * 1e6 / (1e6 - tds)
                     for k in range(16))


REACHABLE_TDS = 140000
REACHABLE_IONIC_STRENGTH = 2


def project_chemistry(feed, rejection, T, dosed_ph):
    """Concentrate, ionic strength, pH and precipitation potential at every
    recovery 0..99. A concentrate is beyond reach once its ions 0..15 or all
    18 slots sum to 140000 mg/l or its ionic strength reaches 2; from there
    the ionic strength stays at the last one within reach (recovery 0 keeps
    its own), and every figure is worked out at an ionic strength of at most
    2. The non-carbonate alkalinity of the dosed feed is concentrated as the
    bicarbonate is."""
    rows = []
    strong = strong_alkalinity(dosed_ph, T)
    for i, c in enumerate(concentrates(feed, rejection)):
        tds = sum(c)
        reached = ionic_strength(c, tds)
        beyond = (sum(c[:16]) >= REACHABLE_TDS or tds >= REACHABLE_TDS
                  or reached >= REACHABLE_IONIC_STRENGTH)
        I = rows[i - 1]["I"] if (i > 0 and beyond) else reached
        Ic = min(I, REACHABLE_IONIC_STRENGTH)
        factor = c[HCO3] / feed[HCO3]
        pH = concentrate_ph(c, Ic, T, dosed_ph, strong * factor)
        if i > 0 and rows[i - 1]["ccpp"] > 1600:
            p = rows[i - 1]["ccpp"]
        else:
            p = ccpp(pH, c[CA], ccpp_alkalinity(pH, c[HCO3], c[CO3], Ic, T), Ic, T)
        rows.append({"i": i, "c": c, "tds": tds, "I": I, "Ic": Ic, "reached": reached,
                     "beyond": beyond, "pH": pH, "ccpp": p})
    return rows


# ---------------------------------------------------------------- the water
T = 20.0
FEED_PH = 8.1
DOSED_PH = 7.9
#            Ca   Mg  Na   K  Fe    Mn    Ba    Sr   Al    Cl   SO4  HCO3 NO3 F    SiO2 PO4  CO2  CO3
RAW = [100, 30, 180, 8, 0.05, 0.02, 0.05, 1.0, 0.02, 250, 150, 260, 10, 1.0, 20, 0.3, 3.5, 1.2]
FEED = list(RAW)
FEED[9] = 265.0          # chloride added to balance the analysis
DOSED = list(FEED)        # sulphuric acid to pH 7.9
DOSED[SO4], DOSED[HCO3], DOSED[CO2], DOSED[CO3] = 190.0, 210.0, 6.0, 0.75
RECOVERIES = [0, 50, 80, 85, 88, 92, 95]
DESIGN_ROW = 50  # of the analysis tables


def project():
    """Every recovery 0..99: concentrate, ionic strength, pH, indices, limits,
    data-file columns; then the dose of each product."""
    rows = []
    for row in project_chemistry(DOSED, REJECTION, T, DOSED_PH):
        i, c, tds, pH = row["i"], row["c"], row["tds"], row["pH"]
        I = row["I"]
        row["ratio"] = (1.67e-5 * c[CO3]) / (1.61e-5 * c[CO2])
        row["lsi"] = lsi(pH, c[CA], c[HCO3], T, tds)
        row["sdi"] = stiff_davies(pH, c[CA], c[HCO3], T, I)
        v = 75 + 2 * T
        if pH < 7:
            v *= 1 + 0.45 * (7 - pH)
        if pH > 7.8:
            v *= 0.00996 * math.exp(0.591 * pH)
        row["silica_limit"] = v
        a = 0.2
        if pH > 7.5:
            a = 3e-6 * math.exp(1.4946 * pH)
        if pH < 6:
            a = 5.602 - 3.027 * math.log(pH)
        row["al_limit"] = 0.5 + a
        total = 1 if row["ccpp"] > 500 else 4
        fe_limit = mn_limit = total
        if c[FE] + c[MN] > 0:
            if c[MN] > 0:
                mn_limit = total * c[MN] / (c[FE] + c[MN])
            if c[FE] > 0:
                fe_limit = total * c[FE] / (c[FE] + c[MN])

        def m(k):
            return c[k] / (1000 * ION_WEIGHT[k])
        row["IPCaSO4"], row["kspCaSO4"] = m(CA) * m(SO4), ksp_caso4(I, T)
        row["IPBaSO4"], row["kspBaSO4"] = m(BA) * m(SO4), ksp_baso4(I, T)
        row["IPSrSO4"], row["kspSrSO4"] = m(SR) * m(SO4), ksp_srso4(I, T)
        row["IPCaF"], row["kspCaF"] = m(CA) * m(F) ** 2, 3.252e-10 * I ** 0.411
        assert I < 50
        phc = phc_capo4(c[CA], c[PO4], T) if c[PO4] > 0 else 0.0
        ip = ip_capo4(c[CA], c[PO4], pH, I, T) if phc < pH else 0.0
        ksp = ksp_capo4(c[CA], c[PO4], pH, I, T)
        row["phc"], row["ip_capo4"], row["ksp_capo4"] = phc, ip, ksp
        ip_mg, ksp_mg = mgoh2(c[MG], pH, I, T)

        value = [None] * 13
        limit = [None, 0, 1, 1, 1, 1, fe_limit, mn_limit, row["al_limit"], v, 0, 0, 1]
        value[1] = row["lsi"] if tds < 10000 else row["sdi"]
        value[2] = row["IPCaSO4"] / row["kspCaSO4"]
        value[3] = row["IPBaSO4"] / row["kspBaSO4"]
        value[4] = row["IPSrSO4"] / row["kspSrSO4"]
        value[5] = row["IPCaF"] / row["kspCaF"]
        value[6], value[7], value[8], value[9] = c[FE], c[MN], c[AL], c[SIO2]
        value[10] = row["ccpp"]
        value[11] = log10(ip / ksp) if ip > 0 else 0.0
        value[12] = ip_mg / ksp_mg
        row["value"], row["limit"] = value, limit
        rows.append(row)

    curves = product_curves()
    salinity = rows[1]["tds"]
    max_recovery = {p: -1 for p in range(1, 10)}
    # A product whose level is no dose (999 or more) at a recovery gets at least
    # 999 at every higher one; its maximum recovery is the one below the first.
    # A concentrate beyond reach takes none.
    untreatable = {p: False for p in range(1, 10)}
    for row in rows:
        i = row["i"]
        row["dose"] = [None] * 10
        beyond_reach = row["beyond"]
        for p in range(1, 10):
            if p != 4:
                curves[p][9][8] = row["limit"][9]
            D = 0.0
            index_beyond = False
            for s in range(1, 12):
                V, L = row["value"][s], row["limit"][s]
                if not V > L:
                    continue
                k = curves[p][s]
                if V > k[8]:
                    d = 999.0
                    index_beyond = True
                else:
                    d = k[1] * math.exp(k[2] * V) + k[3] * V ** k[4]
                    if s == 10 and salinity > 15000:
                        d = k[5] * V ** k[6]
                if d < k[7]:
                    d = k[7]
                if d > D:
                    D = d
            M = row["c"][FE] + row["c"][MN]
            if row["ccpp"] > 500 and 0.499999 < M < 1.0000000001 and p not in (2, 4):
                D *= 2 * M
            lo, lo_sea = MIN_DOSE[p] * 100 / (100 - i), MIN_DOSE_SEA[p] * 100 / (100 - i)
            if salinity < 15000 and D < lo:
                D = lo
            if salinity > 15000 and D < lo_sea:
                D = lo_sea
            if salinity > 15000 and i > 65 and D < lo:
                D = lo
            if (index_beyond or beyond_reach or untreatable[p]) and D < 999:
                D = 999.0
            if D >= 999:
                untreatable[p] = True
                if max_recovery[p] == -1:
                    max_recovery[p] = i - 1
            row["dose"][p] = D
    for p in max_recovery:
        if max_recovery[p] == -1:
            max_recovery[p] = 99
    return rows, max_recovery


def analysis_lsi(rows):
    """The calcium carbonate index row of the analysis tables at DESIGN_ROW:
    raw, balanced, dosed and reject, each from its own water; the raw and
    balanced waters take the dosed feed's dissolved solids."""
    brine = rows[DESIGN_ROW]["c"][:16]
    dosed_tds, brine_tds = sum(DOSED[:16]), sum(brine)
    assert brine_tds <= 10000
    return [lsi(FEED_PH, RAW[CA], RAW[HCO3], T, dosed_tds),
            lsi(FEED_PH, FEED[CA], FEED[HCO3], T, dosed_tds),
            lsi(DOSED_PH, DOSED[CA], DOSED[HCO3], T, dosed_tds),
            lsi(rows[DESIGN_ROW]["pH"], brine[CA], brine[HCO3], T, brine_tds)]


def analysis_saturation(rows):
    """The saturation-index table at DESIGN_ROW: CaSO4, BaSO4, SrSO4, CaF,
    Ca PO4, CCPP and MgOH by raw, balanced, dosed and reject; the balanced and
    dosed cells are worked out at the feed's ionic strength."""
    I0, R = rows[0]["I"], rows[DESIGN_ROW]

    def m(a, k):
        return a[k] / (1000 * ION_WEIGHT[k])

    def salts(a):
        return [m(a, CA) * m(a, SO4) / ksp_caso4(I0, T), m(a, BA) * m(a, SO4) / ksp_baso4(I0, T),
                m(a, SR) * m(a, SO4) / ksp_srso4(I0, T), m(a, CA) * m(a, F) ** 2 / (3.252e-10 * I0 ** 0.411)]

    def phosphate(pH):
        ip = ip_capo4(RAW[CA], RAW[PO4], pH, I0, T)
        return ip, (log10(ip / ksp_capo4(RAW[CA], RAW[PO4], pH, I0, T)) if ip > 0 else 0.0)

    def mg(a, pH):
        ip, ksp = mgoh2(a[MG], pH, I0, T)
        return ip / ksp

    feed, dosed = salts(FEED), salts(DOSED)
    table = [[rows[0]["value"][s], feed[n], dosed[n], R["value"][s]] for n, s in enumerate((2, 3, 4, 5))]
    ip_raw, p_raw = phosphate(FEED_PH)
    table.append([p_raw, p_raw if ip_raw > 0 else rows[0]["value"][11], phosphate(DOSED_PH)[1], R["value"][11]])
    c = ccpp(FEED_PH, RAW[CA], ccpp_alkalinity(FEED_PH, RAW[HCO3], RAW[CO3], I0, T), I0, T)
    table.append([c, c, rows[0]["ccpp"], R["ccpp"]])
    table.append([rows[0]["value"][12], mg(FEED, FEED_PH), mg(DOSED, DOSED_PH), R["value"][12]])
    return table


COLUMNS = ["Recovery", "IPCaSO4", "kspCaSO4", "CaSO4 Sol", "IPBaSO4", "kspBaSO4", "BaSO4 Sol",
           "IPSrSO4", "kspSrSO4", "SrSO4 Sol", "IPCaF", "kspCaF", "CaF Sol", "Fe", "Mn", "Al",
           "Al Solubility", "SiO2", "SiO2 Solubility", "CCPP", "IP CaPO4", "KSP CaPO4", "Dow CaPO4",
           "Brine pH"]


def data_columns(row):
    c = row["c"]
    return {
        "Recovery": row["i"],
        "IPCaSO4": row["IPCaSO4"], "kspCaSO4": row["kspCaSO4"], "CaSO4 Sol": row["value"][2],
        "IPBaSO4": row["IPBaSO4"], "kspBaSO4": row["kspBaSO4"], "BaSO4 Sol": row["value"][3],
        "IPSrSO4": row["IPSrSO4"], "kspSrSO4": row["kspSrSO4"], "SrSO4 Sol": row["value"][4],
        "IPCaF": row["IPCaF"], "kspCaF": row["kspCaF"], "CaF Sol": row["value"][5],
        "Fe": c[FE], "Mn": c[MN], "Al": c[AL], "Al Solubility": row["al_limit"],
        "SiO2": c[SIO2], "SiO2 Solubility": row["silica_limit"], "CCPP": row["ccpp"],
        "IP CaPO4": row["ip_capo4"], "KSP CaPO4": row["ksp_capo4"], "Dow CaPO4": row["phc"],
        "Brine pH": row["pH"],
    }


def num(x):
    return repr(float(x))


def main():
    rows, max_recovery = project()
    picked = [rows[i] for i in RECOVERIES]
    # The table must reach the branches it is meant to pin.
    assert any(r["ratio"] < 0.5 for r in picked) and any(r["ratio"] > 1.5 for r in picked)
    assert any(r["tds"] < 10000 for r in picked) and any(r["tds"] >= 10000 for r in picked)
    assert any(r["ip_capo4"] > 0 for r in picked) and any(r["ip_capo4"] == 0 for r in picked)
    assert any(r["ccpp"] > 500 and 0.499999 < r["c"][FE] + r["c"][MN] < 1.0000000001 for r in picked)
    assert any(r["dose"][1] >= 999 for r in picked) and any(r["dose"][4] < 999 for r in picked)
    assert sum(RAW[:16]) != sum(DOSED[:16])

    out = []
    w = out.append
    w("// Generated by tests/projection/pinned_water.py; do not edit by hand.")
    w("#pragma once")
    w("")
    w("namespace scl::pinned {")
    w("")
    w(f"inline constexpr double kTemperatureC = {num(T)};")
    w(f"inline constexpr double kFeedPh = {num(FEED_PH)};")
    w(f"inline constexpr double kDosedPh = {num(DOSED_PH)};")
    w("inline constexpr int kMembrane = 3;")
    for name, ions in (("kRaw", RAW), ("kFeed", FEED), ("kDosed", DOSED)):
        w(f"inline constexpr double {name}[18] = {{{', '.join(num(x) for x in ions)}}};")
    w("")
    w("struct Row {")
    w("  int recovery;")
    w("  double pH;")
    w("  double value[13];      // the twelve scaling indices, 1..12")
    w("  double dose[10];       // concentrate level of products 1..9")
    w("  double data[24];       // \"data.csv\", by the names in kColumns")
    w("};")
    w("")
    w("inline const char* const kColumns[24] = {")
    w("    " + ", ".join(f'"{c}"' for c in COLUMNS) + "};")
    w("")
    w("inline const Row kRows[] = {")
    for r in picked:
        cols = data_columns(r)
        w(f"    {{{r['i']}, {num(r['pH'])},")
        w(f"     {{0, {', '.join(num(x) for x in r['value'][1:])}}},")
        w(f"     {{0, {', '.join(num(x) for x in r['dose'][1:])}}},")
        w(f"     {{{', '.join(num(cols[c]) for c in COLUMNS)}}}}},")
    w("};")
    w("")
    w(f"inline constexpr int kMaxRecovery[10] = {{0, {', '.join(str(max_recovery[p]) for p in range(1, 10))}}};")
    w("")
    w(f"inline constexpr int kDesignRow = {DESIGN_ROW};")
    w("// Langelier index of the analysis tables at kDesignRow: raw, balanced, dosed, reject.")
    w(f"inline constexpr double kCarbonateIndex[4] = {{{', '.join(num(x) for x in analysis_lsi(rows))}}};")
    w("// The saturation-index table at kDesignRow: CaSO4, BaSO4, SrSO4, CaF, Ca PO4, CCPP, MgOH")
    w("// by raw, balanced, dosed, reject.")
    w("inline constexpr double kSaturation[7][4] = {")
    for r in analysis_saturation(rows):
        w(f"    {{{', '.join(num(x) for x in r)}}},")
    w("};")
    w("")
    w("}  // namespace scl::pinned")
    print("\n".join(out))


if __name__ == "__main__":
    import sys
    if len(sys.argv) > 1 and sys.argv[1] == "--survey":
        rows, _ = project()
        for r in rows:
            print(r["i"], round(r["ratio"], 4), round(r["pH"], 3), round(r["tds"]),
                  round(r["ccpp"], 1), round(r["c"][FE] + r["c"][MN], 3), r["ip_capo4"] > 0,
                  [round(d, 1) for d in r["dose"][1:]])
    else:
        main()
