# Example reference: wacc. Refuse where the procedure must refuse on its conditions.
def wacc(i):
    e, d, re_, rd, t = f(i['equity_value']), f(i['debt_value']), f(i['cost_of_equity']), f(i['cost_of_debt']), f(i['tax_rate'])
    if e < 0 or d < 0 or e + d <= 0: raise Refuse("value")
    if not (-1 <= re_ <= 1 and -1 <= rd <= 1 and 0 <= t <= 0.99): raise Refuse("rates")
    v = e + d
    return {"wacc": e / v * re_ + d / v * rd * (1 - t), "after_tax_cost_of_debt": rd * (1 - t),
            "equity_weight": e / v, "debt_weight": d / v}

REFS = {"wacc": wacc}
