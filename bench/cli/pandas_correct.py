"""The same table corrected the way it is usually done with pandas: read_csv, the formula on
whole columns in binary doubles, to_csv.
Usage: python3 pandas_correct.py TABLE OUTPUT
"""
import sys

import numpy as np
import pandas as pd

table = pd.read_csv(sys.argv[1])
k = table["S"] / table["s"]
r = table["r"]
table["R"] = r * k / np.sqrt(1 - r * r + r * r * k * k)
table.to_csv(sys.argv[2], index=False)
